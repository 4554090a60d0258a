import { RefreshCw } from "lucide-react";
import { dialogTexts as T, fill } from "./accountTexts.js";
import { statusLabel } from "./accountModel.js";

function TicketCard({ entry }) {
  return (
    <li className="account-ticket" data-ticket={entry.ticket_no}>
      <div className="account-ticket__head">
        <span className="account-ticket__no">
          {entry.ticket_no} · {entry.created_at}
        </span>
        <span className={`account-ticket__status${entry.status === "RESOLVED" ? " is-resolved" : ""}`}>
          {statusLabel(entry.status)}
        </span>
      </div>
      {entry.title && <strong className="account-ticket__title">{entry.title}</strong>}
      <p className="account-ticket__content">{entry.content}</p>
      {entry.admin_reply && (
        <div className="account-ticket__reply" role="note">
          <span className="account-ticket__reply-head">{fill(T.reply, { at: entry.replied_at ?? "" })}</span>
          {"\n"}
          {entry.admin_reply}
        </div>
      )}
    </li>
  );
}

export default function MineTab({ items, loading, onRefresh }) {
  return (
    <div className="account-mine">
      <div className="account-row account-row--spread">
        <span className="account-text">{fill(T.count, { n: items.length })}</span>
        <button
          type="button"
          className="account-button"
          data-action="feedback-refresh"
          disabled={loading}
          onClick={onRefresh}
        >
          <RefreshCw size={14} aria-hidden="true" />
          {T.refresh}
        </button>
      </div>
      {loading && <p className="account-text">{T.loading}</p>}
      {!loading && items.length === 0 && <p className="account-text">{T.empty}</p>}
      {items.length > 0 && (
        <ul className="account-tickets">
          {items.map((entry, index) => (
            <TicketCard key={entry.id ?? entry.ticket_no ?? index} entry={entry} />
          ))}
        </ul>
      )}
    </div>
  );
}
