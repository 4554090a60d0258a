import { batteryLabels } from "../locale/localeStore.js";
import { highCpuOptions, lowBatteryOptions } from "../shell/pauseOptions.js";
import Section from "./Section.jsx";
import SelectRow from "./SelectRow.jsx";
import ToggleRow from "./ToggleRow.jsx";

const BATTERY = ["keep", "reduce30", "pause"];

// Pause rules; the processor and remote-session rules exist on Windows only.
export default function PowerSection({ s, labels, english, settings, windows, actions }) {
  const toggle = (key, label, desc) => (
    <ToggleRow
      label={label}
      desc={desc}
      setting={key}
      on={settings[key]}
      onChange={(on) => actions.setSetting(key, on)}
    />
  );
  const battery = batteryLabels(english ? "en" : "zh");
  return (
    <Section id="power" title={s.powerTitle}>
      {toggle("pauseOnFullscreen", s.pauseFullscreenLabel, s.pauseFullscreenDesc)}
      {toggle("pauseOnMaximized", s.pauseMaximizedLabel, s.pauseMaximizedDesc)}
      {toggle("pausePerMonitor", s.pausePerMonitorLabel, s.pausePerMonitorDesc)}
      <SelectRow
        label={s.batteryPolicyLabel}
        desc={s.batteryPolicyDesc}
        setting="battery"
        value={settings.battery}
        options={BATTERY.map((key) => ({ value: key, label: battery[key] }))}
        onChange={(key) => actions.setSetting("battery", key)}
      />
      {toggle("pauseOnBatterySaver", s.pauseBatterySaverLabel, s.pauseBatterySaverDesc)}
      <SelectRow
        label={s.lowBatteryLabel}
        desc={s.lowBatteryDesc}
        setting="lowBatteryPausePercent"
        value={settings.lowBatteryPausePercent}
        options={lowBatteryOptions.map((n) => ({ value: n, label: n === 0 ? s.lowBatteryOff : labels.atMost(n) }))}
        onChange={(n) => actions.setSetting("lowBatteryPausePercent", n)}
      />
      {windows && toggle("pauseOnHighCpu", s.highCpuLabel, s.highCpuDesc)}
      {windows && settings.pauseOnHighCpu && (
        <SelectRow
          label={s.highCpuThresholdLabel}
          desc={s.highCpuThresholdDesc}
          setting="highCpuThreshold"
          value={settings.highCpuThreshold}
          options={highCpuOptions.map((n) => ({ value: n, label: `${n}%` }))}
          onChange={(n) => actions.setSetting("highCpuThreshold", n)}
        />
      )}
      {windows && toggle("muteWhenOtherAudio", s.muteOtherAudioLabel, s.muteOtherAudioDesc)}
      {windows && toggle("pauseOnRemoteSession", s.pauseRemoteLabel, s.pauseRemoteDesc)}
    </Section>
  );
}
