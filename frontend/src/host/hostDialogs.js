// The native file dialogs of the desktop host. Options: {title, multiple, directory,
// defaultPath, filters: [{name, extensions}]}; unset members are left out.

function dialogHost() {
  const dialog = typeof window === "undefined" ? undefined : window.__LF_HOST__?.dialog;
  if (!dialog) throw new Error("当前不在桌面客户端中运行，无法打开文件对话框");
  return dialog;
}

const defined = (options = {}) =>
  Object.fromEntries(Object.entries(options).filter(([, value]) => value !== undefined && value !== null));

const pathOrNull = (answer) => (typeof answer === "string" && answer ? answer : null);

// A path, a list of paths (multiple) or null when cancelled.
export async function openFileDialog(options) {
  const answer = await dialogHost().open(defined(options));
  if (Array.isArray(answer)) return answer.length ? answer.filter((path) => typeof path === "string") : null;
  return pathOrNull(answer);
}

// A path, or null when cancelled.
export async function saveFileDialog(options) {
  return pathOrNull(await dialogHost().save(defined(options)));
}

export const hostDialogs = Object.freeze({ open: openFileDialog, save: saveFileDialog });
