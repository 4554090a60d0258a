import { FolderOpen, FolderSync, Images, RefreshCw, ShieldCheck, Sparkles } from "lucide-react";

function Tab({ active, onSelect, tab, children }) {
  return (
    <button
      type="button"
      role="tab"
      className={`library-tab${active ? " is-active" : ""}`}
      data-tab={tab}
      aria-selected={active}
      onClick={onSelect}
    >
      {children}
    </button>
  );
}

export default function LibraryTabs({ texts, tab, count, desktop, busy, folderTip, catalogLoading, actions }) {
  const library = texts.library;
  return (
    <div className="library-tabs">
      <div className="library-tabs__list" role="tablist">
        <Tab tab="local" active={tab === "local"} onSelect={() => actions.selectTab("local")}>
          <Images size={15} aria-hidden="true" />
          <span>{`${library.tabLocal} (${count})`}</span>
        </Tab>
        <Tab tab="catalog" active={tab === "catalog"} onSelect={() => actions.selectTab("catalog")}>
          <Sparkles size={15} aria-hidden="true" />
          <span>{library.tabCatalog}</span>
        </Tab>
      </div>
      <div className="library-tabs__tools">
        {tab === "local" && desktop && (
          <>
            <button
              type="button"
              className="library-pill-button"
              data-action="open-folder"
              title={folderTip}
              onClick={actions.openFolder}
            >
              <FolderOpen size={14} aria-hidden="true" />
              <span>{library.openFolderBtn}</span>
            </button>
            <button
              type="button"
              className="library-pill-button"
              data-action="scan-folder"
              disabled={Boolean(busy)}
              onClick={actions.scanFolder}
            >
              <FolderSync size={14} aria-hidden="true" className={busy === "scan" ? "library-spin" : undefined} />
              <span>{library.scanFolderBtn}</span>
            </button>
            <button
              type="button"
              className="library-pill-button"
              data-action="library-health"
              disabled={Boolean(busy)}
              onClick={actions.openHealth}
            >
              <ShieldCheck size={14} aria-hidden="true" />
              <span>{library.healthBtn}</span>
            </button>
          </>
        )}
        {tab === "catalog" && (
          <button
            type="button"
            className="library-pill-button"
            data-action="refresh-catalog"
            disabled={catalogLoading}
            onClick={actions.loadCatalog}
          >
            <RefreshCw size={14} aria-hidden="true" className={catalogLoading ? "library-spin" : undefined} />
            <span>{library.catalogRefreshBtn}</span>
          </button>
        )}
      </div>
    </div>
  );
}
