import { useRef, useState } from "react";
import { KeyRound, LogOut, ShieldAlert, UserRound } from "lucide-react";
import { dialogTexts as T } from "./accountTexts.js";
import { accountLine, displayName } from "./accountModel.js";

// Sign-in or registration. The password lives only in its field and in the request.
function SignInForm({ busy, actions }) {
  const [mode, setMode] = useState("login");
  const [accountId, setAccountId] = useState("");
  const [email, setEmail] = useState("");
  const passwordRef = useRef(null);
  const registering = mode === "register";

  const submit = async (event) => {
    event.preventDefault();
    const field = passwordRef.current;
    const signedIn = await actions.signIn(mode, { accountId, password: field.value, email });
    if (signedIn && field.isConnected) field.value = "";
  };

  return (
    <form className="account-form" onSubmit={submit}>
      <div className="account-segment" role="group">
        {[
          ["login", T.modeLogin],
          ["register", T.modeRegister],
        ].map(([key, label]) => (
          <button
            key={key}
            type="button"
            className={`account-segment__button${mode === key ? " is-active" : ""}`}
            data-mode={key}
            aria-pressed={mode === key}
            onClick={() => setMode(key)}
          >
            {label}
          </button>
        ))}
      </div>
      <p className="account-text">{T.intro}</p>
      <input
        className="account-input"
        aria-label={T.accountLabel}
        name="accountId"
        autoComplete="username"
        required
        placeholder={registering ? T.accountPlaceholderRegister : T.accountPlaceholderLogin}
        value={accountId}
        onChange={(event) => setAccountId(event.target.value)}
      />
      {registering && (
        <input
          className="account-input"
          type="email"
          aria-label={T.emailLabel}
          name="email"
          autoComplete="email"
          placeholder={T.emailPlaceholder}
          value={email}
          onChange={(event) => setEmail(event.target.value)}
        />
      )}
      <input
        ref={passwordRef}
        className="account-input"
        type="password"
        aria-label={T.passwordLabel}
        name="password"
        autoComplete={registering ? "new-password" : "current-password"}
        required
        placeholder={T.passwordPlaceholder}
      />
      <button type="submit" className="account-button is-primary" data-action="account-submit" disabled={busy}>
        <KeyRound size={15} aria-hidden="true" />
        {busy ? T.authenticating : registering ? T.submitRegister : T.submitLogin}
      </button>
    </form>
  );
}

function DeleteConfirmation({ busy, actions }) {
  const passwordRef = useRef(null);
  const confirm = async () => {
    const field = passwordRef.current;
    const deleted = await actions.deleteAccount(field.value);
    if (deleted && field.isConnected) field.value = "";
  };
  return (
    <div className="account-delete" role="group" aria-label={T.deleteConfirm}>
      <p className="account-delete__warning">{T.deleteWarning}</p>
      <input
        ref={passwordRef}
        className="account-input"
        type="password"
        aria-label={T.deletePasswordLabel}
        autoComplete="current-password"
        placeholder={T.deletePasswordPlaceholder}
      />
      <button
        type="button"
        className="account-button is-danger"
        data-action="account-delete-confirm"
        disabled={busy}
        onClick={confirm}
      >
        {busy ? T.deleting : T.deleteConfirm}
      </button>
    </div>
  );
}

function SignedInCard({ account, busy, deleteOpen, onToggleDelete, actions }) {
  return (
    <div className="account-signed-in">
      <div className="account-card">
        <UserRound size={28} aria-hidden="true" className="account-card__icon" />
        <div>
          <strong className="account-card__name">{displayName(account)}</strong>
          <p className="account-text">{accountLine(account)}</p>
        </div>
      </div>
      <div className="account-row">
        <button type="button" className="account-button" data-action="account-sign-out" onClick={actions.signOut}>
          <LogOut size={15} aria-hidden="true" />
          {T.signOut}
        </button>
        <button
          type="button"
          className="account-button is-danger-quiet"
          data-action="account-delete"
          aria-expanded={deleteOpen}
          onClick={onToggleDelete}
        >
          <ShieldAlert size={15} aria-hidden="true" />
          {T.deleteOpen}
        </button>
      </div>
      {deleteOpen && <DeleteConfirmation busy={busy} actions={actions} />}
    </div>
  );
}

export default function AccountTab({ account, busy, deleteOpen, onToggleDelete, actions }) {
  if (!account?.loggedIn) return <SignInForm busy={busy} actions={actions} />;
  return (
    <SignedInCard
      account={account}
      busy={busy}
      deleteOpen={deleteOpen}
      onToggleDelete={onToggleDelete}
      actions={actions}
    />
  );
}
