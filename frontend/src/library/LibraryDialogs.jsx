import { useAppState } from "../hooks/useAppStore.js";
import MonitorChoiceDialog from "./dialogs/MonitorChoiceDialog.jsx";
import PreviewLayer from "./dialogs/PreviewLayer.jsx";
import ShareDialog from "./dialogs/ShareDialog.jsx";
import WebUrlDialog from "./dialogs/WebUrlDialog.jsx";

const selectSettings = (state) => state.config.settings;
const selectMonitors = (state) => state.monitors;
const selectPlatform = (state) => state.appInfo.platform;

// The Library view's dialogs, open while the view state names their item. `live`: the audio
// levels, statistics and now-playing record for the preview.
export default function LibraryDialogs({ texts, english, state, dispatch, actions, busy, live }) {
  const settings = useAppState(selectSettings);
  const monitors = useAppState(selectMonitors);
  const platform = useAppState(selectPlatform);
  const set = (changes) => dispatch({ type: "set", changes });
  const preview = state.previewItem;
  const choice = state.monitorChoiceItem;
  return (
    <>
      {preview && (
        <PreviewLayer
          english={english}
          texts={texts}
          item={preview}
          settings={settings}
          spectrum={live.spectrum}
          sysStats={live.sysStats}
          mediaInfo={live.mediaInfo}
          platform={platform}
          onAdjust={() => set({ adjustItem: preview })}
          onSnapshot={(dataUrl) => actions.saveSnapshot(preview, dataUrl)}
          onLockscreen={(dataUrl) => actions.syncLockscreen(preview, dataUrl)}
          onApply={() => actions.applyFromPreview(preview)}
          onClose={() => set({ previewItem: null })}
        />
      )}
      {state.webDialogOpen && (
        <WebUrlDialog
          english={english}
          texts={texts}
          url={state.webUrl}
          title={state.webTitle}
          busy={Boolean(busy)}
          onUrlChange={(webUrl) => set({ webUrl })}
          onTitleChange={(webTitle) => set({ webTitle })}
          onSubmit={() => actions.submitWebUrl(state.webUrl, state.webTitle)}
          onClose={() => dispatch({ type: "webClosed" })}
        />
      )}
      {state.shareSession && (
        <ShareDialog
          english={english}
          session={state.shareSession}
          qrDataUrl={state.shareQr}
          onCopy={() => actions.copyShareLink(state.shareSession)}
          onClose={actions.closeShare}
        />
      )}
      {choice && (
        <MonitorChoiceDialog
          english={english}
          item={choice}
          monitors={monitors}
          onChoose={(monitorId) => actions.applyToMonitor(choice, monitorId)}
          onClose={() => set({ monitorChoiceItem: null })}
        />
      )}
    </>
  );
}
