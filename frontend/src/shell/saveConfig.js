// The views' save callback: shows the edited config at once, stores it and takes the stored
// reply. A refusal keeps the edit on screen and shows the error. `shell` carries api,
// setConfig, refreshStatus and showToast.
export async function saveConfigAndRefresh(shell, config, message) {
  shell.setConfig(config);
  try {
    const stored = await shell.api.saveConfig(config);
    shell.setConfig(stored);
    await shell.refreshStatus(false);
    if (message) shell.showToast(message);
  } catch (error) {
    shell.showToast(String(error), true);
  }
}
