import { FlipHorizontal2, FlipVertical2, RotateCcw, X } from "lucide-react";
import { useId, useMemo, useRef, useState } from "react";
import { useCoalescedSave } from "../hooks/useCoalescedSave.js";
import DialogFrame from "../library/dialogs/DialogFrame.jsx";
import RangeField from "../studio/controls/RangeField.jsx";
import WallpaperStage from "../wallpaper/WallpaperStage.jsx";
import {
  ADJUST_PRESETS,
  ADJUST_SLIDERS,
  AUDIO_POLICIES,
  audioPolicyOf,
  initialAdjustments,
  resetAdjustments,
  sliderValue,
  withAudioPolicy,
  withPreset,
} from "./adjustModel.js";
import "../studio/studio.css";
import "./adjust.css";

const POLICY_KEYS = { global: "audioGlobal", mute: "audioMute", custom: "audioCustom" };

// Edits one item's adjustments over a live stage. The desktop follows while the user edits:
// `onApply(id, values)` stores them, coalesced (a drag gives a few saves, its last value always
// among them); `onSave(id, values)` is the final save; closing without it puts back what the
// item had.
export default function AdjustDialog({ texts, item, spectrum, sysStats, onApply, onSave, onClose }) {
  const titleId = useId();
  const t = texts.adjust;
  const [values, setValues] = useState(() => initialAdjustments(item));
  const applied = useRef(false);
  const saver = useCoalescedSave(({ adjustments, final }) => (final ? onSave : onApply)(item.id, adjustments));
  const staged = useMemo(() => ({ ...item, adjustments: values }), [item, values]);

  const edit = (next) => {
    setValues(next);
    applied.current = true;
    saver.push({ adjustments: next, final: false });
  };
  const editNow = (next) => {
    edit(next);
    saver.flush();
  };
  const close = () => {
    if (applied.current) {
      saver.push({ adjustments: item.adjustments ?? null, final: false });
      saver.flush();
    }
    onClose();
  };
  const save = () => {
    saver.push({ adjustments: values, final: true });
    saver.flush();
    onClose();
  };
  const policy = audioPolicyOf(values);

  return (
    <DialogFrame scrimClassName="adjust-scrim" className="adjust-dialog" labelledBy={titleId} onClose={close}>
      <header className="adjust-dialog__head">
        <h2 id={titleId} className="adjust-dialog__title">
          {t.title} · {item.title}
        </h2>
        <button type="button" className="adjust-icon-button" data-action="close" aria-label={t.cancel} onClick={close}>
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <div className="adjust-dialog__body">
        <div className="adjust-dialog__preview">
          <div className="adjust-stage">
            <WallpaperStage item={staged} spectrum={spectrum} sysStats={sysStats} mouseParallax audioReactive />
          </div>
          <div className="adjust-presets">
            {ADJUST_PRESETS.map((preset) => (
              <button
                key={preset.key}
                type="button"
                className="adjust-chip"
                data-action="preset"
                data-preset={preset.key}
                onClick={() => editNow(withPreset(values, preset.key))}
              >
                {t[preset.key]}
              </button>
            ))}
          </div>
        </div>
        <div className="adjust-dialog__controls">
          {ADJUST_SLIDERS.map((slider) => {
            const value = sliderValue(values, slider);
            return (
              <RangeField
                key={slider.key}
                label={t[slider.key]}
                shown={slider.shown(value)}
                value={value}
                min={slider.min}
                max={slider.max}
                step={slider.step}
                field={slider.key}
                onChange={(next) => edit({ ...values, [slider.key]: next })}
                onCommit={() => saver.flush()}
              />
            );
          })}
          <div className="adjust-flips">
            {[
              ["flipH", FlipHorizontal2],
              ["flipV", FlipVertical2],
            ].map(([key, Icon]) => (
              <button
                key={key}
                type="button"
                className={`adjust-chip${values[key] ? " is-on" : ""}`}
                data-action={key}
                aria-pressed={Boolean(values[key])}
                onClick={() => editNow({ ...values, [key]: !values[key] })}
              >
                <Icon size={15} aria-hidden="true" />
                {t[key]}
              </button>
            ))}
          </div>
          {item.kind === "video" && (
            <div className="adjust-audio" data-policy={policy}>
              <span className="studio-range__label">{t.audioPolicy}</span>
              <div className="adjust-segments" role="radiogroup" aria-label={t.audioPolicy}>
                {AUDIO_POLICIES.map((key) => (
                  <button
                    key={key}
                    type="button"
                    role="radio"
                    aria-checked={policy === key}
                    className={`adjust-segment${policy === key ? " is-on" : ""}`}
                    data-action="audio-policy"
                    data-policy={key}
                    onClick={() => editNow(withAudioPolicy(values, key))}
                  >
                    {t[POLICY_KEYS[key]]}
                  </button>
                ))}
              </div>
              {policy === "custom" && (
                <RangeField
                  label={t.audioCustom}
                  shown={`${Math.round(values.volumeOverride * 100)}%`}
                  value={values.volumeOverride}
                  min={0}
                  max={1}
                  step={0.05}
                  field="volumeOverride"
                  onChange={(volumeOverride) => edit({ ...values, volumeOverride })}
                  onCommit={() => saver.flush()}
                />
              )}
            </div>
          )}
        </div>
      </div>
      <footer className="adjust-dialog__foot">
        <button type="button" className="studio-button" data-action="reset" onClick={() => editNow(resetAdjustments())}>
          <RotateCcw size={15} aria-hidden="true" />
          {t.reset}
        </button>
        <span className="adjust-dialog__spacer" />
        <button type="button" className="studio-button" data-action="cancel" onClick={close}>
          {t.cancel}
        </button>
        <button type="button" className="studio-button is-primary" data-action="save" onClick={save}>
          {t.save}
        </button>
      </footer>
    </DialogFrame>
  );
}
