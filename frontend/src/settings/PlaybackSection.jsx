import { FPS_OPTIONS, percent, TRANSITION_STYLES, VRAM_OPTIONS } from "./logic/settingsRules.js";
import Section from "./Section.jsx";
import SelectRow from "./SelectRow.jsx";
import SliderRow from "./SliderRow.jsx";
import ToggleRow from "./ToggleRow.jsx";

export default function PlaybackSection({ s, labels, settings, actions }) {
  const toggle = (key, label, desc) => (
    <ToggleRow
      label={label}
      desc={desc}
      setting={key}
      on={settings[key]}
      onChange={(on) => actions.setSetting(key, on)}
    />
  );
  return (
    <Section id="playback" title={s.playbackTitle}>
      <SelectRow
        label={s.fpsLabel}
        desc={s.fpsDesc}
        setting="fpsLimit"
        value={settings.fpsLimit}
        options={FPS_OPTIONS.map((n) => ({ value: n, label: labels.fps(n) }))}
        onChange={(n) => actions.setSetting("fpsLimit", n)}
      />
      {toggle("audio", s.audioLabel, s.audioDesc)}
      {settings.audio && (
        <SliderRow
          label={(value) => labels.percentSuffix(s.volumeLabel, percent(value))}
          setting="volume"
          value={settings.volume ?? 0.5}
          min={0}
          max={1}
          step={0.05}
          onSave={(value) => actions.setSetting("volume", value)}
        />
      )}
      {toggle("audioReactive", s.audioReactiveLabel, s.audioReactiveDesc)}
      {toggle("mouseParallax", s.mouseParallaxLabel, s.mouseParallaxDesc)}
      {toggle("hdr", s.hdrLabel, s.hdrDesc)}
      <SelectRow
        label={s.vramLabel}
        desc={s.vramDesc}
        setting="vramBudgetMb"
        value={settings.vramBudgetMb}
        options={VRAM_OPTIONS.map((mb) => ({ value: mb, label: labels.vram(mb) }))}
        onChange={(mb) => actions.setSetting("vramBudgetMb", mb)}
      />
      <SelectRow
        label={s.transitionLabel}
        desc={s.transitionDesc}
        setting="transitionStyle"
        value={settings.transitionStyle}
        options={TRANSITION_STYLES.map((style) => ({ value: style, label: labels.transitions[style] }))}
        onChange={(style) => actions.setSetting("transitionStyle", style)}
      />
      {settings.transitionStyle !== "none" && (
        <SliderRow
          label={(ms) => labels.msSuffix(s.transitionDurationLabel, ms)}
          setting="transitionDurationMs"
          value={settings.transitionDurationMs}
          min={150}
          max={1500}
          step={50}
          onSave={(ms) => actions.setSetting("transitionDurationMs", ms)}
        />
      )}
    </Section>
  );
}
