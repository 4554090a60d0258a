import { MessageSquareText } from "lucide-react";
import { buttonText } from "./accountTexts.js";
import { accountButtonLabel } from "./accountModel.js";
import "./account.css";

// The header's account button, with a red count while unread replies exist.
export default function AccountButton({ account, unreadCount, english, onClick }) {
  const unread = Number(unreadCount) || 0;
  return (
    <button type="button" className="shell-button account-header-button" data-action="account" onClick={onClick}>
      <MessageSquareText size={15} aria-hidden="true" />
      <span>{accountButtonLabel(account, english)}</span>
      {unread > 0 && (
        <span className="account-badge" title={buttonText("unread", english, { n: unread })}>
          {unread > 99 ? "99+" : unread}
        </span>
      )}
    </button>
  );
}
