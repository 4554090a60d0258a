import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import AppRulesEditor from "./AppRulesEditor.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(props) {
  container ??= document.body.appendChild(document.createElement("div"));
  root ??= createRoot(container);
  act(() => root.render(createElement(AppRulesEditor, props)));
  return container;
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  root = undefined;
  container = undefined;
});

const $ = (css) => container.querySelector(css);
const click = async (element) => {
  await act(async () => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));
};
function type(input, value) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  act(() => {
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const key = (element, name) =>
  act(() => element.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true })));

const rule = (process, extra = {}) => ({
  id: `r-${process}`,
  process,
  condition: "foreground",
  action: "pause",
  enabled: true,
  ...extra,
});

describe("AppRulesEditor", () => {
  it("adds a typed rule on Enter with the defaults and clears the field", () => {
    const onChange = vi.fn();
    render({ rules: [], isEn: false, onChange });
    expect($(".app-rules__empty").textContent).toBe("还没有规则。在下方输入程序名，或从正在运行的程序里选。");
    const field = $(".app-rules__field");
    expect($("[data-action='add-app-rule']").disabled).toBe(true);
    type(field, " C:\\Games\\Foo.EXE ");
    expect($("[data-action='add-app-rule']").disabled).toBe(false);
    key(field, "Enter");
    expect(onChange).toHaveBeenCalledExactlyOnceWith([
      expect.objectContaining({
        process: "C:\\Games\\Foo.EXE",
        condition: "foreground",
        action: "pause",
        enabled: true,
      }),
    ]);
    expect(field.value).toBe("");
  });

  it("hands on nothing for a duplicate, and still clears the field", async () => {
    const onChange = vi.fn();
    render({ rules: [rule("C:\\Games\\Foo.EXE")], isEn: true, onChange });
    type($(".app-rules__field"), "foo.exe");
    await click($("[data-action='add-app-rule']"));
    expect(onChange).not.toHaveBeenCalled();
    expect($(".app-rules__field").value).toBe("");
  });

  it("edits the condition, the action, the switch, the name on leaving the field, and deletes", async () => {
    const onChange = vi.fn();
    const rules = [rule("game.exe"), rule("obs.exe", { enabled: false })];
    render({ rules, isEn: true, onChange });
    const rows = container.querySelectorAll(".app-rule");
    expect(rows[1].className).toContain("is-disabled");
    expect(rows[1].querySelector("[role='switch']").title).toBe("Disabled");

    const [condition, action] = rows[0].querySelectorAll("select");
    act(() => {
      condition.value = "running";
      condition.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(onChange).toHaveBeenLastCalledWith([{ ...rules[0], condition: "running" }, rules[1]]);
    act(() => {
      action.value = "keepRunning";
      action.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(onChange).toHaveBeenLastCalledWith([{ ...rules[0], action: "keepRunning" }, rules[1]]);
    await click(rows[1].querySelector("[role='switch']"));
    expect(onChange).toHaveBeenLastCalledWith([rules[0], { ...rules[1], enabled: true }]);

    const name = rows[0].querySelector(".app-rule__name");
    type(name, "   ");
    expect(name.value).toBe("   ");
    act(() => name.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(onChange).toHaveBeenCalledTimes(3);
    expect(name.value).toBe("game.exe");
    type(name, " steam.exe ");
    act(() => name.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(onChange).toHaveBeenLastCalledWith([{ ...rules[0], process: "steam.exe" }, rules[1]]);

    await click(rows[0].querySelector(".app-rule__delete"));
    expect(onChange).toHaveBeenLastCalledWith([rules[1]]);
  });

  it("picks from the running programs, marking those already used", async () => {
    const onChange = vi.fn();
    const api = {
      listRunningApps: vi.fn().mockResolvedValue([
        { exe: "Game.exe", title: "The Game" },
        { exe: "code.exe", title: "Editor" },
      ]),
    };
    render({ rules: [rule("C:\\x\\game.EXE")], isEn: false, onChange, api });
    const load = $("[data-action='load-running-apps']");
    expect(load.textContent).toBe("从正在运行的程序中选");
    await click(load);
    const chips = [...container.querySelectorAll(".app-rules__chip")];
    expect(chips.map((chip) => [chip.textContent, chip.title, chip.disabled])).toEqual([
      ["Game.exe（已添加）", "The Game", true],
      ["code.exe", "Editor", false],
    ]);
    expect(load.textContent).toBe("刷新列表");
    await click(chips[1]);
    expect(onChange).toHaveBeenCalledExactlyOnceWith([
      expect.anything(),
      expect.objectContaining({ process: "code.exe", condition: "foreground", action: "pause" }),
    ]);
  });

  it("says so when no windowed program runs, or the list cannot be read", async () => {
    for (const listRunningApps of [vi.fn().mockResolvedValue([]), vi.fn().mockRejectedValue("boom")]) {
      render({ rules: [], isEn: true, onChange: vi.fn(), api: { listRunningApps } });
      await click($("[data-action='load-running-apps']"));
      expect(container.querySelectorAll(".app-rules__empty")[1].textContent).toBe(
        "No windowed programs found. Open the program first, then refresh.",
      );
      act(() => root.unmount());
      root = createRoot(container);
    }
  });

  it("adds nothing once 64 rules exist: the button is disabled and chips do nothing", async () => {
    const onChange = vi.fn();
    const rules = Array.from({ length: 64 }, (_, i) => rule(`p${i}.exe`));
    const api = { listRunningApps: vi.fn().mockResolvedValue([{ exe: "new.exe", title: "New" }]) };
    render({ rules, isEn: true, onChange, api });
    type($(".app-rules__field"), "new.exe");
    expect($("[data-action='add-app-rule']").disabled).toBe(true);
    key($(".app-rules__field"), "Enter");
    await click($("[data-action='load-running-apps']"));
    await click($(".app-rules__chip"));
    expect(onChange).not.toHaveBeenCalled();
  });
});
