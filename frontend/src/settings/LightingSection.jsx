import { Lightbulb, LoaderCircle } from "lucide-react";
import { LED_PROVIDERS, ledPort, percent } from "./logic/settingsRules.js";
import Section from "./Section.jsx";
import SelectRow from "./SelectRow.jsx";
import SliderRow from "./SliderRow.jsx";
import { LED_WEBHOOK_PLACEHOLDER } from "./settingsTexts.js";
import TextRow from "./TextRow.jsx";
import ToggleRow from "./ToggleRow.jsx";

// `led` is the shown lighting record (defaults overlaid with the stored one).
export default function LightingSection({ labels, led, busy, actions }) {
  const set = actions.setLedField;
  return (
    <Section id="lighting" title={labels.lightingTitle}>
      <ToggleRow
        label={labels.ledEnabled}
        setting="ledSync.enabled"
        on={led.enabled}
        onChange={(on) => set("enabled", on)}
      />
      <SelectRow
        label={labels.ledProvider}
        setting="ledSync.provider"
        value={led.provider}
        options={LED_PROVIDERS.map((key) => ({ value: key, label: labels.providers[key] }))}
        onChange={(key) => set("provider", key)}
      />
      {led.provider === "openRgb" && (
        <>
          <TextRow
            label={labels.ledHost}
            setting="ledSync.host"
            value={led.host}
            placeholder="127.0.0.1"
            onSave={(host) => set("host", host)}
          />
          <TextRow
            label={labels.ledPort}
            setting="ledSync.port"
            type="number"
            min={1}
            max={65535}
            value={String(led.port)}
            onSave={(text) => set("port", ledPort(text))}
          />
        </>
      )}
      {led.provider === "webhook" && (
        <TextRow
          label={labels.ledWebhook}
          setting="ledSync.webhookUrl"
          value={led.webhookUrl}
          placeholder={LED_WEBHOOK_PLACEHOLDER}
          onSave={(url) => set("webhookUrl", url)}
        />
      )}
      <SliderRow
        label={(value) => labels.colonPercent(labels.ledBrightness, percent(value))}
        setting="ledSync.brightness"
        value={led.brightness}
        min={0.1}
        max={1}
        step={0.05}
        onSave={(value) => set("brightness", value)}
      />
      <SliderRow
        label={(value) => labels.colonPercent(labels.ledSmoothing, percent(value))}
        setting="ledSync.smoothing"
        value={led.smoothing}
        min={0}
        max={0.9}
        step={0.05}
        onSave={(value) => set("smoothing", value)}
      />
      <div className="settings-buttons">
        <button
          type="button"
          className="shell-button"
          data-action="testLedSync"
          disabled={Boolean(busy)}
          onClick={actions.testLedSync}
        >
          {busy === "led" ? (
            <LoaderCircle size={15} className="shell-spin" aria-hidden="true" />
          ) : (
            <Lightbulb size={15} aria-hidden="true" />
          )}
          {labels.ledTest}
        </button>
      </div>
      <p className="settings-hint">{labels.ledHint}</p>
    </Section>
  );
}
