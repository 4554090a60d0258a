import { describe, expect, it } from "vitest";
import { focusTimerReducer, initialFocusTimer, timerDigits, timerProgress } from "./focusTimer.js";

const timer = (changes) => ({ ...initialFocusTimer(), ...changes });

describe("focusTimerReducer", () => {
  it("starts at 25 minutes, stopped", () => {
    expect(initialFocusTimer()).toEqual({ lengthMinutes: 25, remaining: 1500, running: false, finishedCount: 0 });
  });

  it.each([
    { name: "start", from: {}, action: { type: "toggle" }, to: { running: true } },
    {
      name: "pause keeps the time",
      from: { running: true, remaining: 900 },
      action: { type: "toggle" },
      to: { running: false, remaining: 900 },
    },
    {
      name: "start after the end restarts a full period",
      from: { remaining: 0, finishedCount: 1 },
      action: { type: "toggle" },
      to: { running: true, remaining: 1500, finishedCount: 1 },
    },
    {
      name: "reset stops and refills",
      from: { running: true, remaining: 12 },
      action: { type: "reset" },
      to: { running: false, remaining: 1500 },
    },
    {
      name: "a new length while running stops",
      from: { running: true, remaining: 100 },
      action: { type: "chooseLength", minutes: 45 },
      to: { running: false, lengthMinutes: 45, remaining: 2700 },
    },
    {
      name: "a tick counts down",
      from: { running: true, remaining: 61 },
      action: { type: "tick" },
      to: { running: true, remaining: 60 },
    },
    {
      name: "a tick while stopped does nothing",
      from: { remaining: 61 },
      action: { type: "tick" },
      to: { remaining: 61 },
    },
    {
      name: "the tick at one second ends the period",
      from: { running: true, remaining: 1 },
      action: { type: "tick" },
      to: { running: false, remaining: 0, finishedCount: 1 },
    },
  ])("$name", ({ from, action, to }) => {
    expect(focusTimerReducer(timer(from), action)).toEqual(timer({ ...from, ...to }));
  });

  it("runs a five-minute break down to its end in 300 ticks", () => {
    let state = focusTimerReducer(focusTimerReducer(initialFocusTimer(), { type: "chooseLength", minutes: 5 }), {
      type: "toggle",
    });
    for (let i = 0; i < 299; i += 1) state = focusTimerReducer(state, { type: "tick" });
    expect(state).toMatchObject({ running: true, remaining: 1, finishedCount: 0 });
    state = focusTimerReducer(state, { type: "tick" });
    expect(state).toMatchObject({ running: false, remaining: 0, finishedCount: 1 });
  });
});

describe("timer texts", () => {
  it.each([
    [1500, "25:00"],
    [61, "01:01"],
    [9, "00:09"],
    [0, "00:00"],
    [3600, "60:00"],
  ])("%i s → %s", (remaining, digits) => {
    expect(timerDigits(remaining)).toBe(digits);
  });

  it.each([
    [{ lengthMinutes: 25, remaining: 1500 }, 0],
    [{ lengthMinutes: 25, remaining: 750 }, 50],
    [{ lengthMinutes: 25, remaining: 0 }, 100],
    [{ lengthMinutes: 5, remaining: 1500 }, 0],
    [{ lengthMinutes: 0, remaining: 0 }, 0],
  ])("progress of %o is %i %", (state, percent) => {
    expect(timerProgress(state)).toBe(percent);
  });
});
