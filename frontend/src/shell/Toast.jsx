export default function Toast({ toast }) {
  if (!toast) return null;
  return (
    <div className={`shell-toast${toast.isError ? " is-error" : ""}`} role={toast.isError ? "alert" : "status"}>
      {toast.message}
    </div>
  );
}
