// The account and feedback dialog as the user meets it.
import { act, createElement, useState } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import AccountFeedbackDialog from "./AccountFeedbackDialog.jsx";
import { SIGNED_OUT } from "./accountModel.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

afterEach(() => {
  act(() => root?.unmount());
  container?.remove();
  root = undefined;
  container = undefined;
});

const PROFILE = Object.freeze({ loggedIn: true, sub: "u-7", name: "lin", email: "lin@example.com", role: "USER" });
const SUMMARY = Object.freeze({ version: "1.1.13", platform: "linux", monitors: 1, codecs: ["H.264"] });
const TICKETS = [
  {
    id: 11,
    ticket_no: "FB-0011",
    created_at: "2026-03-01 10:00",
    status: "RESOLVED",
    title: "播放卡顿",
    content: "第一行\n第二行",
    admin_reply: "已在 1.2.0 修复",
    replied_at: "2026-03-02 09:00",
  },
  { id: 12, ticket_no: "FB-0012", created_at: "2026-03-03 11:00", status: "PENDING", title: "", content: "建议" },
];

function fakeApi(overrides = {}) {
  return {
    loginOxtaAccount: vi.fn(async () => PROFILE),
    registerOxtaAccount: vi.fn(async () => ({ ...PROFILE, name: "newbie" })),
    logoutOxtaAccount: vi.fn(async () => null),
    deleteOxtaAccount: vi.fn(async () => "账号已注销"),
    submitAppFeedback: vi.fn(async () => ({ message: "工单 FB-0013 已提交" })),
    listMyFeedbacks: vi.fn(async () => ({ items: TICKETS, unread_count: 1 })),
    markFeedbackRead: vi.fn(async () => null),
    ...overrides,
  };
}

// The dialog inside a small host that keeps the profile and the unread count as the shell does.
function mount({ api = fakeApi(), account = SIGNED_OUT, open = true } = {}) {
  const heard = { notify: vi.fn(), unread: vi.fn(), account: vi.fn(), setOpen: null };
  function Host() {
    const [profile, setProfile] = useState(account);
    const [shown, setShown] = useState(open);
    heard.setOpen = setShown;
    return createElement(AccountFeedbackDialog, {
      open: shown,
      onClose: () => setShown(false),
      account: profile,
      onAccountChanged: (next) => {
        heard.account(next);
        setProfile(next);
      },
      onUnreadChanged: heard.unread,
      diagnosticsSummary: SUMMARY,
      onNotify: heard.notify,
      api,
    });
  }
  container = document.body.appendChild(document.createElement("div"));
  root = createRoot(container);
  act(() => root.render(createElement(Host)));
  return { api, heard, setOpen: (value) => act(() => heard.setOpen(value)) };
}

const $ = (css) => container.querySelector(css);
const byLabel = (label) => $(`[aria-label='${label}']`);
const text = (css) => $(css)?.textContent;
const click = (element) => act(async () => (typeof element === "string" ? $(element) : element).click());
const selectedTab = () => $("[role='tab'][aria-selected='true']")?.dataset.tab;

function type(element, value) {
  const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(prototype, "value").set.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

describe("tab routing", () => {
  it("starts on feedback when signed in and on the account tab when signed out", () => {
    mount({ account: PROFILE });
    expect(selectedTab()).toBe("feedback");
    expect([...container.querySelectorAll("[role='tab']")].map((tab) => tab.textContent)).toEqual([
      "通行证 (lin)",
      "提交意见反馈",
      "我的反馈与回复",
    ]);
    act(() => root.unmount());
    container.remove();
    mount();
    expect(selectedTab()).toBe("account");
    expect(text("[data-tab='account']")).toBe("登录 / 注册");
  });

  it("lands on the account tab at every opening while signed out, even after the feedback tab, and clears the error", async () => {
    const { setOpen } = mount();
    await click("[role='tab'][data-tab='feedback']");
    expect(text(".account-prompt")).toContain("请先登录 Oxta 统一通行证账号");
    await click("[data-action='account-go-sign-in']");
    expect(selectedTab()).toBe("account");
    await click("[role='tab'][data-tab='mine']");
    expect(text(".account-prompt")).toContain("登录后可查看您的历史反馈工单");
    setOpen(false);
    setOpen(true);
    expect(selectedTab()).toBe("account");
  });

  it("closes on Escape, the backdrop and the close button, and names itself", async () => {
    const { setOpen } = mount();
    expect($("[role='dialog']").getAttribute("aria-labelledby")).toBe($("h2").id);
    expect(text("h2")).toBe("Oxta 账号与意见反馈中心");
    await click(byLabel("关闭弹窗"));
    expect($("[role='dialog']")).toBeNull();
    setOpen(true);
    act(() => $("[role='dialog']").dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect($("[role='dialog']")).toBeNull();
    setOpen(true);
    await click(".lib-dialog-scrim");
    expect($("[role='dialog']")).toBeNull();
  });
});

describe("sign-in and registration", () => {
  it("signs in with the typed account and password, clears the password and moves to the feedback tab", async () => {
    const { api, heard } = mount();
    const password = byLabel("登录密码");
    expect(password.type).toBe("password");
    expect(byLabel("通行证账号").placeholder).toBe("用户名 / 邮箱 / 手机号");
    type(byLabel("通行证账号"), "lin@example.com");
    password.value = "s3cret-pass";
    await click("[data-action='account-submit']");
    expect(api.loginOxtaAccount).toHaveBeenCalledWith("lin@example.com", "s3cret-pass");
    expect(heard.account).toHaveBeenCalledWith(PROFILE);
    expect(heard.notify).toHaveBeenCalledWith("Oxta 通行证登录成功");
    expect(selectedTab()).toBe("feedback");
    await click("[role='tab'][data-tab='account']");
    expect(text(".account-card__name")).toBe("lin");
  });

  it("registers with user name, password and e-mail", async () => {
    const { api, heard } = mount();
    await click("[data-mode='register']");
    expect(byLabel("通行证账号").placeholder).toBe("设置用户名（至少 3 位）");
    expect(byLabel("电子邮箱").type).toBe("email");
    expect(text("[data-action='account-submit']")).toBe("注册并登录");
    type(byLabel("通行证账号"), "newbie");
    type(byLabel("电子邮箱"), "n@example.com");
    byLabel("登录密码").value = "pass-1234";
    await click("[data-action='account-submit']");
    expect(api.registerOxtaAccount).toHaveBeenCalledWith("newbie", "pass-1234", "n@example.com");
    expect(heard.notify).toHaveBeenCalledWith("注册并登录成功");
  });

  it("shows a refused sign-in as an alert, keeps what was typed and reads 正在认证… while waiting", async () => {
    let refuse;
    const api = fakeApi({ loginOxtaAccount: vi.fn(() => new Promise((_, reject) => (refuse = reject))) });
    mount({ api });
    type(byLabel("通行证账号"), "lin");
    byLabel("登录密码").value = "wrong-pass";
    await click("[data-action='account-submit']");
    expect(text("[data-action='account-submit']")).toBe("正在认证…");
    expect($("[data-action='account-submit']").disabled).toBe(true);
    await act(async () => refuse("账号或密码错误"));
    expect(text("[role='alert']")).toBe("账号或密码错误");
    expect(byLabel("登录密码").value).toBe("wrong-pass");
    expect(byLabel("通行证账号").value).toBe("lin");
    expect($("[data-action='account-submit']").disabled).toBe(false);
    expect(selectedTab()).toBe("account");
  });
});

describe("sign-out and deletion", () => {
  it("signs out: signed-out profile, unread 0, account tab and the toast", async () => {
    const { api, heard } = mount({ account: PROFILE });
    await click("[role='tab'][data-tab='account']");
    expect(text(".account-signed-in")).toContain("lin@example.com · 角色 USER");
    await click("[data-action='account-sign-out']");
    expect(api.logoutOxtaAccount).toHaveBeenCalledTimes(1);
    expect(heard.account).toHaveBeenCalledWith(SIGNED_OUT);
    expect(heard.unread).toHaveBeenCalledWith(0);
    expect(heard.notify).toHaveBeenCalledWith("已安全退出 Oxta 通行证");
    expect(byLabel("登录密码")).not.toBeNull();
  });

  it("a failed sign-out keeps the profile signed in", async () => {
    const api = fakeApi({ logoutOxtaAccount: vi.fn().mockRejectedValue("无法清除钥匙串中的会话") });
    const { heard } = mount({ api, account: PROFILE });
    await click("[role='tab'][data-tab='account']");
    await click("[data-action='account-sign-out']");
    expect(text("[role='alert']")).toBe("无法清除钥匙串中的会话");
    expect(heard.account).not.toHaveBeenCalled();
    expect(text(".account-card__name")).toBe("lin");
  });

  it("sends nothing without a password, and deletes with one", async () => {
    const { api, heard } = mount({ account: PROFILE });
    await click("[role='tab'][data-tab='account']");
    await click("[data-action='account-delete']");
    const password = byLabel("确认注销密码");
    expect(password.type).toBe("password");
    await click("[data-action='account-delete-confirm']");
    expect(api.deleteOxtaAccount).not.toHaveBeenCalled();
    expect(text("[role='alert']")).toBe("请输入当前登录密码以确认永久注销");
    password.value = "s3cret-pass";
    await click("[data-action='account-delete-confirm']");
    expect(api.deleteOxtaAccount).toHaveBeenCalledWith("s3cret-pass");
    expect(heard.account).toHaveBeenCalledWith(SIGNED_OUT);
    expect(heard.unread).toHaveBeenCalledWith(0);
    expect(heard.notify).toHaveBeenCalledWith("账号已注销");
    expect(selectedTab()).toBe("account");
    expect($("[role='alert']")).toBeNull();
    expect(byLabel("确认注销密码")).toBeNull();
  });

  it("keeps the confirmation and its password after a refused deletion", async () => {
    const api = fakeApi({ deleteOxtaAccount: vi.fn().mockRejectedValue("密码错误，注销失败") });
    const { heard } = mount({ api, account: PROFILE });
    await click("[role='tab'][data-tab='account']");
    await click("[data-action='account-delete']");
    byLabel("确认注销密码").value = "wrong";
    await click("[data-action='account-delete-confirm']");
    expect(text("[role='alert']")).toBe("密码错误，注销失败");
    expect(byLabel("确认注销密码").value).toBe("wrong");
    expect(heard.account).not.toHaveBeenCalled();
  });
});

describe("feedback", () => {
  it("enables sending at four non-blank characters and sends the form with the summary", async () => {
    const { api, heard } = mount({ account: PROFILE });
    const submit = () => $("[data-action='feedback-submit']");
    type(byLabel("反馈详细内容"), "卡顿了");
    expect(submit().disabled).toBe(true);
    type(byLabel("反馈详细内容"), "   卡顿了   ");
    expect(submit().disabled).toBe(true);
    type(byLabel("反馈详细内容"), "卡顿严重");
    expect(submit().disabled).toBe(false);
    await click("[data-category='bug']");
    await click(byLabel("3星"));
    expect([...container.querySelectorAll(".account-star.is-lit")].map((star) => star.dataset.star)).toEqual([
      "1",
      "2",
      "3",
    ]);
    type(byLabel("反馈标题"), "播放卡顿");
    type(byLabel("联系方式"), "wx-lin");
    await click(".account-check input");
    await click(submit());
    expect(api.submitAppFeedback).toHaveBeenCalledWith({
      category: "bug",
      rating: 3,
      title: "播放卡顿",
      content: "卡顿严重",
      contact: "wx-lin",
      includeDiagnostics: false,
      diagnosticsSummary: SUMMARY,
    });
    expect(heard.notify).toHaveBeenCalledWith("工单 FB-0013 已提交");
    expect(selectedTab()).toBe("mine");
    await click("[role='tab'][data-tab='feedback']");
    expect([byLabel("反馈标题").value, byLabel("反馈详细内容").value, byLabel("联系方式").value]).toEqual([
      "",
      "",
      "wx-lin",
    ]);
    expect($("[data-category='bug']").getAttribute("aria-pressed")).toBe("true");
    expect($(".account-check input").checked).toBe(false);
  });

  it("thanks with the default text when the reply has no message, and shows a refusal", async () => {
    const api = fakeApi({
      submitAppFeedback: vi.fn().mockResolvedValueOnce({}).mockRejectedValueOnce("反馈内容请至少填写 4 个字"),
    });
    const { heard } = mount({ api, account: PROFILE });
    type(byLabel("反馈详细内容"), "建议增加");
    await click("[data-action='feedback-submit']");
    expect(heard.notify).toHaveBeenCalledWith("感谢反馈，工单已提交！");
    await click("[role='tab'][data-tab='feedback']");
    type(byLabel("反馈详细内容"), "再来一条");
    await click("[data-action='feedback-submit']");
    expect(text("[role='alert']")).toBe("反馈内容请至少填写 4 个字");
    expect(byLabel("反馈详细内容").value).toBe("再来一条");
  });
});

describe("my feedback", () => {
  it("lists the tickets with replies and marks every unread reply read once", async () => {
    const { api, heard } = mount({ account: PROFILE });
    await click("[role='tab'][data-tab='mine']");
    expect(api.listMyFeedbacks).toHaveBeenCalledTimes(1);
    expect(api.markFeedbackRead).toHaveBeenCalledTimes(1);
    expect(api.markFeedbackRead).toHaveBeenCalledWith(null, true);
    expect(heard.unread).toHaveBeenCalledWith(0);
    expect(text(".account-mine .account-text")).toBe("共 2 条记录");
    const [first, second] = container.querySelectorAll(".account-ticket");
    expect(first.querySelector(".account-ticket__no").textContent).toBe("FB-0011 · 2026-03-01 10:00");
    expect(first.querySelector(".account-ticket__status").textContent).toBe("已解决");
    expect(first.querySelector(".account-ticket__status").classList.contains("is-resolved")).toBe(true);
    expect(first.querySelector(".account-ticket__content").textContent).toBe("第一行\n第二行");
    expect(first.querySelector(".account-ticket__reply").textContent).toBe(
      "官方回复（2026-03-02 09:00）：\n已在 1.2.0 修复",
    );
    expect(second.querySelector(".account-ticket__title")).toBeNull();
    expect(second.querySelector(".account-ticket__reply")).toBeNull();
    expect(second.querySelector(".account-ticket__status").textContent).toBe("待处理");

    api.listMyFeedbacks.mockResolvedValue({ items: TICKETS, unread_count: 0 });
    await click("[data-action='feedback-refresh']");
    expect(api.listMyFeedbacks).toHaveBeenCalledTimes(2);
    expect(api.markFeedbackRead).toHaveBeenCalledTimes(1);
  });

  it("says when there is nothing yet, and shows a failed list as its text", async () => {
    const api = fakeApi({
      listMyFeedbacks: vi.fn().mockResolvedValueOnce(null).mockRejectedValueOnce("登录已过期，请重新登录"),
    });
    mount({ api, account: PROFILE });
    await click("[role='tab'][data-tab='mine']");
    expect(text(".account-mine")).toContain("您还没有提交过意见反馈");
    expect(api.markFeedbackRead).not.toHaveBeenCalled();
    await click("[data-action='feedback-refresh']");
    expect(text("[role='alert']")).toBe("登录已过期，请重新登录");
  });
});
