// Pure rules of the account and feedback dialog.

import { buttonText, dialogTexts } from "./accountTexts.js";

export const SIGNED_OUT = Object.freeze({ loggedIn: false, sub: "", name: "", email: "", role: "" });

export const FEEDBACK_CATEGORIES = Object.freeze([
  { id: "feature", label: "功能建议" },
  { id: "bug", label: "问题反馈" },
  { id: "ux", label: "体验优化" },
  { id: "other", label: "其他" },
]);

const STATUS_LABELS = { PENDING: "待处理", PROCESSING: "处理中", RESOLVED: "已解决", CLOSED: "已关闭" };

export const statusLabel = (status) => STATUS_LABELS[status] ?? String(status ?? "");

export const MIN_FEEDBACK_CHARS = 4;
export const canSubmitFeedback = (content) => String(content ?? "").trim().length >= MIN_FEEDBACK_CHARS;

// The tab an opening of the dialog shows: signed out always lands on the account tab.
export const openingTab = (account, current) => (account?.loggedIn ? current : "account");
export const initialTab = (account) => (account?.loggedIn ? "feedback" : "account");

export const displayName = (account) => account?.name || account?.sub || "";

export function accountLine(account) {
  const email = account?.email || dialogTexts.verifiedAccount;
  return `${email}${dialogTexts.roleSeparator}${account?.role || dialogTexts.defaultRole}`;
}

export function accountButtonLabel(account, english) {
  return account?.loggedIn
    ? buttonText("signedIn", english, { name: displayName(account) })
    : buttonText("signedOut", english);
}

export const emptyFeedbackForm = () => ({
  category: FEEDBACK_CATEGORIES[0].id,
  rating: 5,
  title: "",
  content: "",
  contact: "",
  includeDiagnostics: true,
});

// The summary goes along whatever the checkbox says; includeDiagnostics decides its use.
export function feedbackInput(form, diagnosticsSummary) {
  return {
    category: form.category,
    rating: form.rating,
    title: form.title,
    content: form.content,
    contact: form.contact,
    includeDiagnostics: form.includeDiagnostics,
    diagnosticsSummary,
  };
}

// What the form keeps after a sent feedback: all but title and content.
export const afterFeedbackSent = (form) => ({ ...form, title: "", content: "" });

export function diagnosticsSummary(appInfo, monitors, decoderCaps) {
  return {
    version: appInfo?.version ?? "",
    platform: appInfo?.platform ?? "",
    monitors: Array.isArray(monitors) ? monitors.length : 0,
    codecs: (Array.isArray(decoderCaps) ? decoderCaps : [])
      .filter((caps) => caps?.hardware || caps?.software)
      .map((caps) => caps.codec),
  };
}

export const feedbackItems = (reply) => (Array.isArray(reply?.items) ? reply.items : []);
export const unreadCountOf = (reply) => Number(reply?.unread_count) || 0;

// Native rejections are texts; the in-browser fallbacks throw errors.
export const errorText = (error) => (error?.message ? String(error.message) : String(error));
