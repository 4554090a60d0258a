import { describe, expect, it } from "vitest";
import { completeRule, deleteRule, moveRule, toggleRuleEnabled } from "./ruleRecords.js";

const trigger = { triggerType: "weekdays", days: [1] };
const rule = (id, extra = {}) => completeRule({ id, name: id, trigger, wallpaperId: "a", ...extra });
const config = () => ({ schedule: { rulesEnabled: false, rules: [rule("a"), rule("b"), rule("c")] } });
const ids = (c) => c.schedule.rules.map((r) => r.id);

describe("rule list edits", () => {
  it.each([
    ["up", "b", -1, ["b", "a", "c"]],
    ["down", "b", 1, ["a", "c", "b"]],
    ["up past the top", "a", -1, ["a", "b", "c"]],
    ["down past the end", "c", 1, ["a", "b", "c"]],
    ["an unknown rule", "x", 1, ["a", "b", "c"]],
  ])("moves %s", (_, id, offset, expected) => {
    expect(ids(moveRule(config(), id, offset))).toEqual(expected);
  });

  it("flips one rule's switch and deletes one rule, leaving rulesEnabled alone", () => {
    const flipped = toggleRuleEnabled(config(), "b");
    expect(flipped.schedule.rules.map((r) => r.enabled)).toEqual([true, false, true]);
    expect(toggleRuleEnabled(flipped, "b").schedule.rules[1].enabled).toBe(true);
    const deleted = deleteRule(config(), "a");
    expect(ids(deleted)).toEqual(["b", "c"]);
    expect(deleted.schedule.rulesEnabled).toBe(false);
  });
});

describe("completeRule", () => {
  it("fills every missing member and keeps a present fit", () => {
    expect(completeRule({ trigger })).toStrictEqual({
      id: "",
      name: "",
      enabled: true,
      trigger,
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "",
      monitorId: "*",
    });
    expect(completeRule({ trigger, fit: "center", enabled: false }).fit).toBe("center");
    expect("fit" in completeRule({ trigger, fit: null })).toBe(false);
  });
});
