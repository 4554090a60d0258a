import { describe, expect, it } from "vitest";
import {
  accountButtonLabel,
  accountLine,
  afterFeedbackSent,
  canSubmitFeedback,
  diagnosticsSummary,
  displayName,
  errorText,
  emptyFeedbackForm,
  feedbackInput,
  openingTab,
  statusLabel,
} from "./accountModel.js";

describe("canSubmitFeedback", () => {
  it.each([
    ["", false],
    ["abc", false],
    ["  abc  ", false],
    ["壁纸卡", false],
    ["abcd", true],
    ["壁纸卡顿", true],
    [" a  b ", true],
    ["\n\n\n\n", false],
  ])("%j → %s", (content, allowed) => {
    expect(canSubmitFeedback(content)).toBe(allowed);
  });
});

describe("tabs", () => {
  it.each([
    [{ loggedIn: false }, "feedback", "account"],
    [{ loggedIn: false }, "mine", "account"],
    [undefined, "feedback", "account"],
    [{ loggedIn: true }, "mine", "mine"],
    [{ loggedIn: true }, "feedback", "feedback"],
  ])("opening with %j on %s lands on %s", (account, current, tab) => {
    expect(openingTab(account, current)).toBe(tab);
  });
});

describe("profile texts", () => {
  it.each([
    [{ name: "lin", sub: "u-1", email: "lin@example.com", role: "ADMIN" }, "lin", "lin@example.com · 角色 ADMIN"],
    [{ name: "", sub: "u-1", email: "", role: "" }, "u-1", "Oxta 统一通行证已认证 · 角色 USER"],
  ])("%j", (account, name, line) => {
    expect(displayName(account)).toBe(name);
    expect(accountLine(account)).toBe(line);
  });

  it.each([
    [{ loggedIn: true, name: "lin" }, false, "lin · 反馈"],
    [{ loggedIn: true, name: "", sub: "u-1" }, true, "u-1 · Feedback"],
    [{ loggedIn: false }, false, "登录 / 反馈"],
    [{ loggedIn: false }, true, "Sign In / Feedback"],
  ])("header button of %j (English %s)", (account, english, label) => {
    expect(accountButtonLabel(account, english)).toBe(label);
  });

  it.each([
    ["PENDING", "待处理"],
    ["PROCESSING", "处理中"],
    ["RESOLVED", "已解决"],
    ["CLOSED", "已关闭"],
    ["ESCALATED", "ESCALATED"],
  ])("status %s reads %s", (status, label) => {
    expect(statusLabel(status)).toBe(label);
  });
});

describe("feedback input", () => {
  const summary = { version: "1.1.13", platform: "linux", monitors: 2, codecs: ["H.264"] };

  it.each([true, false])("sends the summary whatever the checkbox (%s) says", (includeDiagnostics) => {
    const form = { ...emptyFeedbackForm(), content: "卡顿严重", includeDiagnostics };
    expect(feedbackInput(form, summary)).toEqual({
      category: "feature",
      rating: 5,
      title: "",
      content: "卡顿严重",
      contact: "",
      includeDiagnostics,
      diagnosticsSummary: summary,
    });
  });

  it("keeps category, rating, contact and the checkbox after sending", () => {
    const form = { category: "bug", rating: 2, title: "t", content: "c", contact: "wx", includeDiagnostics: false };
    expect(afterFeedbackSent(form)).toEqual({ ...form, title: "", content: "" });
  });

  it("builds the summary from version, platform, monitor count and the supported codecs", () => {
    const caps = [
      { codec: "H.264", hardware: true, software: true },
      { codec: "AV1", hardware: false, software: true },
      { codec: "VVC", hardware: false, software: false },
    ];
    expect(diagnosticsSummary({ version: "1.1.13", platform: "linux" }, [{ id: "a" }, { id: "b" }], caps)).toEqual({
      version: "1.1.13",
      platform: "linux",
      monitors: 2,
      codecs: ["H.264", "AV1"],
    });
  });
});

describe("errorText", () => {
  it.each([
    ["账号或密码错误", "账号或密码错误"],
    [new Error("请在桌面客户端或官网登录 Oxta 通行证"), "请在桌面客户端或官网登录 Oxta 通行证"],
    [undefined, "undefined"],
  ])("%j → %j", (error, text) => {
    expect(errorText(error)).toBe(text);
  });
});
