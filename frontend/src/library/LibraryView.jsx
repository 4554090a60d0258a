import { useCallback, useMemo, useRef } from "react";
import { useAppState } from "../hooks/useAppStore.js";
import { isDesktopHost } from "../host/hostApi.js";
import { kindLabels } from "../locale/localeStore.js";
import BatchBar from "./BatchBar.jsx";
import CardGrid from "./CardGrid.jsx";
import CatalogTab from "./CatalogTab.jsx";
import EmptyState from "./EmptyState.jsx";
import FolderBar from "./FolderBar.jsx";
import LibraryTabs from "./LibraryTabs.jsx";
import LibraryToolbar from "./LibraryToolbar.jsx";
import { toggledSelectAll } from "./logic/batch.js";
import { libraryLabels } from "./logic/libraryTexts.js";
import { idsInSomeFolder, idsInUse, visibleItems } from "./logic/visibleItems.js";
import WallpaperCard from "./WallpaperCard.jsx";
import "./library.css";

const selectConfig = (state) => state.config;
const selectStatus = (state) => state.status;
const selectStorage = (state) => state.storageInfo;
const selectFfmpeg = (state) => state.ffmpegAvailable;
const NO_ITEMS = Object.freeze([]);

// One frozen record per combination, so that memoised cards keep their props.
const featureSets = new Map();
function cardFeatures(item, desktop, ffmpeg) {
  const flags = {
    share: desktop,
    edit: item.kind === "shader" || item.kind === "scene",
    exportPackage: desktop,
    optimise: desktop && ffmpeg && item.kind === "video",
    reveal: desktop && Boolean(item.path),
    remove: !item.builtin,
  };
  const key = Object.values(flags)
    .map((flag) => (flag ? 1 : 0))
    .join("");
  if (!featureSets.has(key)) featureSets.set(key, Object.freeze(flags));
  return featureSets.get(key);
}

// The Library view. Its state lives in the shell (`state`, `dispatch`); `actions` are the bound
// library actions (./libraryActions.js).
export default function LibraryView({ texts, english, state, dispatch, actions, busy }) {
  const config = useAppState(selectConfig);
  const status = useAppState(selectStatus);
  const storageInfo = useAppState(selectStorage);
  const ffmpeg = useAppState(selectFfmpeg);
  const desktop = isDesktopHost();
  const labels = useMemo(() => libraryLabels(english), [english]);
  const kinds = kindLabels(english ? "en" : "zh");

  const items = config.wallpapers ?? NO_ITEMS;
  const folders = config.folders ?? NO_ITEMS;
  const { search, kindFilter, folderFilter, sort } = state;
  const visible = useMemo(
    () => visibleItems(items, folders, { search, kindFilter, folderFilter, sort }),
    [items, folders, search, kindFilter, folderFilter, sort],
  );
  const visibleIds = useMemo(() => visible.map((item) => item.id), [visible]);
  const inUse = useMemo(() => idsInUse(config, status), [config, status]);
  const unsortedCount = useMemo(() => {
    const inFolders = idsInSomeFolder(folders);
    return items.filter((item) => !inFolders.has(item.id)).length;
  }, [items, folders]);
  const libraryIds = useMemo(() => new Set(items.map((item) => item.id)), [items]);

  const latest = useRef(null);
  latest.current = { actions, dispatch, state };
  const onCardAction = useCallback((action, item) => {
    const { actions: run, dispatch: send } = latest.current;
    const handlers = {
      select: () => send({ type: "toggleSelected", id: item.id }),
      preview: () => send({ type: "set", changes: { previewItem: item } }),
      adjust: () => send({ type: "set", changes: { adjustItem: item } }),
      apply: () => run.chooseAndApply(item),
      favourite: () => run.toggleFavourite(item),
      share: () => run.startShare(item),
      edit: () => run.editInStudio(item),
      export: () => run.exportPackage(item),
      optimise: () => run.optimise(item),
      reveal: () => run.revealFile(item),
      remove: () => run.removeItem(item),
    };
    handlers[action]?.();
  }, []);

  const tabActions = useMemo(
    () => ({ ...actions, selectTab: (tab) => actions.selectTab(tab, latest.current.state) }),
    [actions],
  );
  const batchActions = useMemo(
    () => ({
      ...actions,
      toggleSelectAll: () => {
        const { state: current } = latest.current;
        dispatch({ type: "set", changes: { batchSelection: toggledSelectAll(current.batchSelection, visibleIds) } });
      },
    }),
    [actions, dispatch, visibleIds],
  );

  const optimiseBusy = Boolean(busy);
  const renderCard = (item) => {
    const features = cardFeatures(item, desktop, ffmpeg);
    return (
      <WallpaperCard
        key={item.id}
        item={item}
        texts={texts}
        labels={labels}
        kindLabel={kinds[item.kind] ?? item.kind}
        inUse={inUse.has(item.id)}
        selected={state.batchMode && state.batchSelection.has(item.id)}
        batchMode={state.batchMode}
        features={features}
        optimiseBusy={features.optimise && optimiseBusy}
        onAction={onCardAction}
      />
    );
  };

  return (
    <div className="library" data-library-tab={state.tab}>
      <LibraryTabs
        texts={texts}
        tab={state.tab}
        count={items.length}
        desktop={desktop}
        busy={busy}
        folderTip={storageInfo?.currentDir ?? ""}
        catalogLoading={state.catalogLoading}
        actions={tabActions}
      />
      {state.tab === "catalog" ? (
        <CatalogTab
          texts={texts}
          english={english}
          labels={labels}
          entries={state.catalogItems}
          loading={state.catalogLoading}
          libraryIds={libraryIds}
          busy={Boolean(busy)}
          onInstall={actions.installCatalogEntry}
        />
      ) : (
        <>
          <LibraryToolbar texts={texts} labels={labels} state={state} dispatch={dispatch} />
          <FolderBar
            labels={labels}
            folders={folders}
            counts={{ all: items.length, unsorted: unsortedCount }}
            state={state}
            dispatch={dispatch}
            actions={actions}
          />
          {state.batchMode && (
            <BatchBar
              labels={labels}
              selection={state.batchSelection}
              visibleIds={visibleIds}
              folders={folders}
              playlists={config.playlists ?? NO_ITEMS}
              batchTag={state.batchTag}
              dispatch={dispatch}
              actions={batchActions}
            />
          )}
          {visible.length ? (
            <CardGrid
              key={`${search}\u0000${kindFilter}\u0000${folderFilter}\u0000${sort}`}
              className="library-grid"
              items={visible}
              renderCard={renderCard}
            />
          ) : (
            <EmptyState texts={texts} busy={Boolean(busy)} onImport={actions.importMedia} />
          )}
        </>
      )}
    </div>
  );
}
