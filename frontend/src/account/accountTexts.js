// Texts of the account and feedback dialog. The dialog speaks Chinese in both locales; the
// header button has [Chinese, English] pairs.

export const dialogTexts = Object.freeze({
  title: "Oxta 账号与意见反馈中心",
  close: "关闭弹窗",
  tabAccountSignedIn: "通行证 ({name})",
  tabAccountSignedOut: "登录 / 注册",
  tabFeedback: "提交意见反馈",
  tabMine: "我的反馈与回复",
  modeLogin: "通行证登录",
  modeRegister: "免费注册账号",
  intro: "使用 Oxta 统一通行证登录后，即可在全平台软件内提交意见反馈并实时接收研发官方回复。",
  accountLabel: "通行证账号",
  accountPlaceholderLogin: "用户名 / 邮箱 / 手机号",
  accountPlaceholderRegister: "设置用户名（至少 3 位）",
  emailLabel: "电子邮箱",
  emailPlaceholder: "电子邮箱（选填，用于找回与回复通知）",
  passwordLabel: "登录密码",
  passwordPlaceholder: "登录密码（至少 6 位）",
  submitLogin: "立即登录",
  submitRegister: "注册并登录",
  authenticating: "正在认证…",
  verifiedAccount: "Oxta 统一通行证已认证",
  roleSeparator: " · 角色 ",
  defaultRole: "USER",
  signOut: "退出登录",
  deleteOpen: "申请注销 Oxta 账号（个保法合规）",
  deleteWarning: "注销后将永久停用通行证并吊销全部设备会话（本地壁纸文件不受影响）。请输入当前登录密码确认：",
  deletePasswordLabel: "确认注销密码",
  deletePasswordPlaceholder: "输入当前密码以确认永久注销",
  deleteConfirm: "确认永久注销账号",
  deleting: "正在注销…",
  feedbackSignedOut: "请先登录 Oxta 统一通行证账号，登录后即可提交建议并查看官方回复。",
  goSignIn: "前往登录 / 注册",
  ratingLabel: "当前体验满意度",
  star: "{n}星",
  titleLabel: "反馈标题",
  titlePlaceholder: "简短标题（选填）",
  contentLabel: "反馈详细内容",
  contentPlaceholder: "请描述您遇到的问题、复现步骤或期望新增的壁纸功能（至少 4 个字）",
  contactLabel: "联系方式",
  contactPlaceholder: "补充联系方式（选填，邮箱 / 微信）",
  includeDiagnostics: "附带脱敏运行环境摘要（版本号、操作系统、屏幕数、解码能力，绝不含本地文件路径）",
  submitFeedback: "提交意见反馈",
  submitting: "正在提交…",
  mineSignedOut: "登录后可查看您的历史反馈工单与官方处理回复。",
  mineGoSignIn: "前往登录",
  count: "共 {n} 条记录",
  refresh: "刷新",
  loading: "正在加载…",
  empty: "您还没有提交过意见反馈，欢迎随时告诉我们您的建议！",
  reply: "官方回复（{at}）：",
  loginOk: "Oxta 通行证登录成功",
  registerOk: "注册并登录成功",
  signedOut: "已安全退出 Oxta 通行证",
  deleteNeedsPassword: "请输入当前登录密码以确认永久注销",
  feedbackNeedsSignIn: "请先登录 Oxta 账号后再提交意见反馈",
  feedbackThanks: "感谢反馈，工单已提交！",
  unreadBadge: "{n} 条未读回复",
});

const BUTTON_TEXTS = {
  signedIn: ["{name} · 反馈", "{name} · Feedback"],
  signedOut: ["登录 / 反馈", "Sign In / Feedback"],
  unread: ["{n} 条未读回复", "{n} unread replies"],
};

export function fill(text, values = {}) {
  return text.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}

export function buttonText(key, english, values) {
  const [chinese, inEnglish] = BUTTON_TEXTS[key];
  return fill(english ? inEnglish : chinese, values);
}
