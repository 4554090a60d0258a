import { useEffect, useId, useRef, useState } from "react";
import { X } from "lucide-react";
import { hostApi } from "../host/hostApi.js";
import DialogFrame from "../library/dialogs/DialogFrame.jsx";
import AccountTab from "./AccountTab.jsx";
import FeedbackTab from "./FeedbackTab.jsx";
import MineTab from "./MineTab.jsx";
import { bindAccountActions } from "./accountActions.js";
import { dialogTexts as T, fill } from "./accountTexts.js";
import { afterFeedbackSent, displayName, emptyFeedbackForm, initialTab, openingTab } from "./accountModel.js";
import "../library/dialogs/dialogs.css";
import "./account.css";

function tabLabels(account) {
  return [
    ["account", account?.loggedIn ? fill(T.tabAccountSignedIn, { name: displayName(account) }) : T.tabAccountSignedOut],
    ["feedback", T.tabFeedback],
    ["mine", T.tabMine],
  ];
}

function SignInPrompt({ text, action, onGo }) {
  return (
    <div className="account-prompt">
      <p className="account-text">{text}</p>
      <button type="button" className="account-button is-primary" data-action="account-go-sign-in" onClick={onGo}>
        {action}
      </button>
    </div>
  );
}

// The account with the maker's service and the user's feedback. Stays mounted while closed so
// that the forms keep what was typed; every opening clears the error.
export default function AccountFeedbackDialog({
  open,
  onClose,
  account,
  onAccountChanged,
  onUnreadChanged,
  diagnosticsSummary,
  onNotify,
  api = hostApi,
}) {
  const [tab, setTab] = useState(() => initialTab(account));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [form, setForm] = useState(emptyFeedbackForm);
  const [feedbacks, setFeedbacks] = useState([]);
  const [loading, setLoading] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [shownOpen, setShownOpen] = useState(false);
  const [openedBefore, setOpenedBefore] = useState(false);
  const titleId = useId();

  const shellRef = useRef(null);
  useEffect(() => {
    shellRef.current = { api, onAccountChanged, onUnreadChanged, onNotify: onNotify ?? (() => {}) };
  });
  const [actions] = useState(() =>
    bindAccountActions({
      dialog: { setBusy, setError, setTab, setFeedbacks, setLoading, setDeleteOpen },
      shell: () => shellRef.current,
    }),
  );

  if (open !== shownOpen) {
    setShownOpen(open);
    if (open) {
      setError("");
      setTab((current) => (openedBefore ? openingTab(account, current) : initialTab(account)));
      setOpenedBefore(true);
    }
  }

  const loggedIn = Boolean(account?.loggedIn);
  useEffect(() => {
    if (open && loggedIn && tab === "mine") actions.loadFeedbacks();
  }, [open, loggedIn, tab, actions]);

  if (!open) return null;

  const submitFeedback = async () => {
    const sent = await actions.submitFeedback(loggedIn, form, diagnosticsSummary);
    if (sent) setForm(afterFeedbackSent);
  };
  const goSignIn = () => setTab("account");

  return (
    <DialogFrame className="lib-dialog account-dialog" labelledBy={titleId} onClose={onClose}>
      <div className="account-dialog__head">
        <h2 id={titleId} className="lib-dialog__title">
          {T.title}
        </h2>
        <button
          type="button"
          className="account-dialog__close"
          data-action="account-close"
          aria-label={T.close}
          title={T.close}
          onClick={onClose}
        >
          <X size={18} aria-hidden="true" />
        </button>
      </div>
      <div className="account-tabs" role="tablist">
        {tabLabels(account).map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            className={`account-tab${tab === key ? " is-active" : ""}`}
            data-tab={key}
            aria-selected={tab === key}
            onClick={() => setTab(key)}
          >
            {label}
          </button>
        ))}
      </div>
      {error && (
        <p className="account-error" role="alert">
          {error}
        </p>
      )}
      <div className="account-panel" role="tabpanel" data-tab={tab}>
        {tab === "account" && (
          <AccountTab
            account={account}
            busy={busy}
            deleteOpen={deleteOpen}
            onToggleDelete={() => setDeleteOpen((shown) => !shown)}
            actions={actions}
          />
        )}
        {tab === "feedback" &&
          (loggedIn ? (
            <FeedbackTab
              form={form}
              onChange={(changes) => setForm((current) => ({ ...current, ...changes }))}
              busy={busy}
              onSubmit={submitFeedback}
            />
          ) : (
            <SignInPrompt text={T.feedbackSignedOut} action={T.goSignIn} onGo={goSignIn} />
          ))}
        {tab === "mine" &&
          (loggedIn ? (
            <MineTab items={feedbacks} loading={loading} onRefresh={actions.loadFeedbacks} />
          ) : (
            <SignInPrompt text={T.mineSignedOut} action={T.mineGoSignIn} onGo={goSignIn} />
          ))}
      </div>
    </DialogFrame>
  );
}
