import { useMemo, useReducer, useRef } from "react";
import { hostApi, isDesktopHost } from "../host/hostApi.js";
import { hostDialogs } from "../host/hostDialogs.js";
import { captureStageSnapshot } from "../wallpaper/stageSnapshot.js";
import PhotoMotionControls from "./PhotoMotionControls.jsx";
import ParticleControls from "./ParticleControls.jsx";
import SceneBackdropControls from "./SceneBackdropControls.jsx";
import ShaderControls from "./ShaderControls.jsx";
import { chooseBackgroundImage, exportPackage, saveSnapshot, saveWork } from "./studioActions.js";
import { initialStudioState, previewItem, regionsOf, studioReducer } from "./studioState.js";
import StudioStage from "./StudioStage.jsx";
import { studioThumbnail } from "./studioThumbnail.js";
import TextField from "./controls/TextField.jsx";
import WidgetControls from "./WidgetControls.jsx";
import "./studio.css";

// The Creative Studio page. The shell mounts a fresh one for every item to edit.
export default function CreativeStudio({
  texts,
  initialItem,
  spectrum,
  sysStats,
  mediaInfo,
  defaultWallpaperDir,
  exportsDir,
  snapshotsDir,
  onSaved,
  onToast,
  api = hostApi,
  dialogs = hostDialogs,
  desktop = isDesktopHost(),
}) {
  const [state, dispatch] = useReducer(studioReducer, initialItem, initialStudioState);
  const boxRef = useRef(null);
  const canvasRef = useRef(null);
  const studio = texts.studio;

  const { mode, editingId, title, tagsText, shader, scene } = state;
  const item = useMemo(
    () => previewItem({ mode, editingId, title, tagsText, shader, scene }),
    [mode, editingId, title, tagsText, shader, scene],
  );
  const regions = regionsOf(state);
  const painting = state.mode === "scene" && state.painting;

  const context = {
    api,
    dialogs,
    desktop,
    folders: { wallpaperDir: defaultWallpaperDir, exportsDir, snapshotsDir },
    showToast: onToast,
    onSaved,
  };
  const actions = {
    save: (apply) => saveWork(context, state, dispatch, apply, () => studioThumbnail(canvasRef.current)),
    snapshot: () => saveSnapshot(context, state.title, captureStageSnapshot(boxRef.current)),
    export: () => exportPackage(context, state.editingId, state.title),
    chooseImage: () => chooseBackgroundImage(context, dispatch),
  };
  const set = (changes) => dispatch({ type: "set", changes });

  return (
    <div className="studio" data-mode={state.mode}>
      <StudioStage
        texts={texts}
        item={item}
        live={{ spectrum, sysStats, mediaInfo }}
        painting={painting}
        regions={regions}
        shaderError={state.shaderError}
        saving={state.saving}
        desktop={desktop}
        boxRef={boxRef}
        canvasRef={canvasRef}
        onShaderError={(shaderError) => set({ shaderError: shaderError || null })}
        onPaint={(point) => dispatch({ type: "paint", point })}
        onSave={actions.save}
        onSnapshot={actions.snapshot}
        onExport={actions.export}
      />
      <div className="studio-controls">
        <div className="studio-modes" role="tablist">
          {[
            ["scene", studio.modeScene],
            ["shader", studio.modeShader],
          ].map(([key, label]) => (
            <button
              key={key}
              type="button"
              role="tab"
              className={`studio-mode${state.mode === key ? " is-current" : ""}`}
              aria-selected={state.mode === key}
              data-action="mode"
              data-mode={key}
              onClick={() => set({ mode: key })}
            >
              {label}
            </button>
          ))}
        </div>
        <TextField
          label={studio.titleLabel}
          value={state.title}
          field="title"
          onChange={(value) => set({ title: value })}
        />
        <TextField
          label={studio.tagsLabel}
          value={state.tagsText}
          field="tags"
          onChange={(value) => set({ tagsText: value })}
        />
        {state.mode === "scene" ? (
          <>
            <SceneBackdropControls
              texts={texts}
              scene={scene}
              desktop={desktop}
              dispatch={dispatch}
              onChooseImage={actions.chooseImage}
            />
            <PhotoMotionControls
              scene={scene}
              painting={painting}
              brush={state.brush}
              brushRadius={state.brushRadius}
              dispatch={dispatch}
            />
            <ParticleControls texts={texts} particles={scene.particles} dispatch={dispatch} />
            <WidgetControls texts={texts} widgets={scene.widgets} dispatch={dispatch} />
          </>
        ) : (
          <ShaderControls texts={texts} shader={shader} codeEditorOpen={state.codeEditorOpen} dispatch={dispatch} />
        )}
      </div>
    </div>
  );
}
