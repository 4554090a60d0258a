// Texts of the privacy notice and the legal dialog as [Chinese, English] pairs.

import { SITE_ORIGIN } from "../host/browserUpdate.js";

export const LEGAL_TABS = Object.freeze(["privacy", "eula"]);

export const legalTexts = Object.freeze({
  noticeLabel: ["隐私与联网提示", "Privacy notice"],
  notice: [
    "Lumiframe 把您的壁纸保存在本机，从不上传；只有检查更新、浏览在线壁纸库，以及在您登录后使用账号和意见反馈时才会联网。",
    "Lumiframe keeps your wallpapers on this computer and never uploads them; it goes online only to check for updates, to show the online catalogue and, once you sign in, for your account and feedback.",
  ],
  noticeMore: ["查看隐私政策", "Read the privacy policy"],
  noticeOk: ["已知悉", "Got it"],
  dialogTitle: ["隐私政策与用户许可协议", "Privacy Policy & License Agreement"],
  close: ["关闭法务协议弹窗", "Close"],
  privacy: ["隐私政策 (PIPL)", "Privacy Policy"],
  eula: ["用户许可协议", "EULA"],
  webVersion: ["网页完整版 ↗", "Web Full Version ↗"],
  headerButton: ["隐私与协议", "Privacy & Terms"],
});

export function legalText(key, english) {
  const [chinese, inEnglish] = legalTexts[key];
  return english ? inEnglish : chinese;
}

const WEB_PAGES = { privacy: "/lumiframe-privacy.html", eula: "/lumiframe-terms.html" };

export function legalWebUrl(tab) {
  return `${SITE_ORIGIN}${WEB_PAGES[tab] ?? WEB_PAGES.privacy}`;
}

export const FALLBACK_EULA = "Lumiframe EULA";

const PRIVACY_ZH = `Lumiframe 隐私政策

本政策说明 Lumiframe 动态壁纸（以下简称“本软件”）在 Linux 桌面上如何处理您的信息。我们依照《中华人民共和国个人信息保护法》（PIPL）的要求，只处理提供功能所必需的信息。

一、本地优先
· 您导入的视频、图片、网页地址和自制壁纸，以及自动切换规则、播放列表和文件路径，都只保存在您的电脑上，从不上传。
· 配置文件 config.json（及其上一版 config.json.bak）、账号资料和崩溃报告保存在数据目录 $XDG_DATA_HOME/Lumiframe（默认 ~/.local/share/Lumiframe）中；壁纸文件及其缩略图、转码副本、快照和壁纸包保存在壁纸目录中，您可以在“设置”中查看和更改它。
· 本软件不写运行日志文件。
· 从壁纸库移除条目时，只会删除本软件自己生成的缩略图；您的原始媒体文件留在原处。

二、可选的账号
· 只有在您注册或登录时，本软件才会处理您填写的邮箱、用户名和密码，并通过 HTTPS 发送给开发者的账号服务（oxta.cn），用于登录和回复您的意见反馈。密码不会保存在本机。
· 登录后，账号资料（账号标识、用户名、邮箱和登录有效期）保存在数据目录的 oxta_account.json 中，仅您本人可读写；登录令牌保存在桌面的 Secret Service 密钥环（通过 libsecret，例如 GNOME 密钥环）中，绝不写入明文文件。没有可用的密钥环时，本软件会提示无法登录，而不会改用文件保存。

三、意见反馈与诊断信息
· 只有已登录的用户提交意见反馈、并勾选“附带诊断信息”时，才会随反馈发送诊断信息：软件版本、系统类型（linux）、显示器数量和可解码的视频格式。
· 反馈的标题、内容和您填写的联系方式只发送给开发者的反馈服务，用于处理和回复。

四、崩溃报告与使用统计
· 崩溃报告只写入数据目录下的 crashes 文件夹，最多保留 20 份，从不单独发送。您可以在“设置”中查看或清除它们。
· 匿名使用统计默认关闭。只有您在“设置”中开启后，本软件才会发送事件名称（例如“启动”）、平台和版本号；若您已登录，请求会附带您的登录令牌。您可随时关闭。

五、本软件何时联网
· 检查更新：从 oxta.cn 读取发布信息，请求中只带有软件版本（User-Agent）和一个防缓存的时间参数；下载的更新须通过签名与 SHA-256 校验才会被打开。
· 在线壁纸库：您打开“在线精选”时读取壁纸列表及所选分类。
· 账号与反馈：仅在您登录、注册、提交或查看反馈、注销账号时与开发者服务通信。
· 网页壁纸会像浏览器一样访问您添加的网址；局域网推送和灯效联动只在您主动开启时，与您的局域网设备或您填写的地址通信。
除上述情况外，本软件不会联网。

六、您的权利
· 您可以随时查看、导出（配置备份）或删除本机数据：删除数据目录和壁纸目录即可清除本软件保存的全部内容。
· 退出登录会删除密钥环中的令牌和本机账号资料；您也可以在“账号与反馈”窗口中输入密码注销账号，注销后开发者服务会删除您的账号。
· 如对本政策有疑问，欢迎登录后通过意见反馈联系我们。`;

const PRIVACY_EN = `Lumiframe Privacy Policy

This policy explains how Lumiframe (“the software”) handles your information on the Linux desktop. We follow the Personal Information Protection Law of the People's Republic of China (PIPL) and handle only what a feature needs.

1. Local first
· The videos, images, web addresses and your own creations that you add, your schedule rules, playlists and file paths stay on your computer and are never uploaded.
· The configuration file config.json (with its previous version config.json.bak), your account profile and crash reports are kept in the data folder $XDG_DATA_HOME/Lumiframe (by default ~/.local/share/Lumiframe); wallpaper files with their thumbnails, converted copies, snapshots and packages are kept in the library folder, which you can see and change in Settings.
· The software writes no log files.
· Removing an entry from the library deletes only the thumbnails the software made itself; your original media files stay where they are.

2. The optional account
· Only when you register or sign in does the software handle the e-mail address, user name and password you enter, sending them over HTTPS to the maker's account service (oxta.cn) to sign you in and to answer your feedback. Your password is not stored on this computer.
· Once you are signed in, your profile (account id, user name, e-mail address and sign-in expiry) is kept in oxta_account.json in the data folder, readable only by you; the sign-in tokens are kept in the desktop's Secret Service keyring (through libsecret, for example GNOME Keyring) and never in a plain file. Without a keyring the software tells you that it cannot sign in instead of falling back to a file.

3. Feedback and diagnostics
· Diagnostics are sent only when a signed-in user submits feedback with “include diagnostics” ticked: the software version, the system type (linux), the number of displays and the video formats that can be decoded.
· The title and text of your feedback and any contact details you give go only to the maker's feedback service, to handle and answer it.

4. Crash reports and usage statistics
· Crash reports are written only to the crashes folder in the data folder, at most 20 are kept, and they are never sent on their own. You can view or clear them in Settings.
· Anonymous usage statistics are off by default. Only after you turn them on in Settings does the software send the event name (such as “launch”), the platform and the version; when you are signed in the request carries your sign-in token. You can turn them off at any time.

5. When the software goes online
· Update check: reads the release information from oxta.cn; the request carries only the software version (in its User-Agent) and a time value that bypasses caches. A downloaded update is opened only after its signature and SHA-256 digest check out.
· Online catalogue: reads the list of wallpapers and the category you chose when you open the catalogue.
· Account and feedback: only when you sign in, register, send or read feedback, or delete your account.
· Web-page wallpapers visit the addresses you add, as a browser would; the LAN share and lighting sync talk to your local devices or to the addresses you enter, only while you use them.
Apart from these, the software does not go online.

6. Your rights
· You can view, export (configuration backup) or delete your local data at any time: deleting the data folder and the library folder removes everything the software kept.
· Signing out deletes the tokens from the keyring and the profile from this computer; you can also delete your account with your password in the Account & Feedback dialog, after which the maker's service deletes it.
· Questions about this policy are welcome through feedback once you are signed in.`;

export function privacyPolicy(english) {
  return english ? PRIVACY_EN : PRIVACY_ZH;
}
