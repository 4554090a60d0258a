// The focus timer: length in minutes, the seconds remaining, and whether it runs.

export const DEFAULT_FOCUS_MINUTES = 25;
export const FOCUS_LENGTHS = Object.freeze([15, 25, 45, 60]);
export const BREAK_MINUTES = 5;

export function initialFocusTimer(lengthMinutes = DEFAULT_FOCUS_MINUTES) {
  return { lengthMinutes, remaining: lengthMinutes * 60, running: false, finishedCount: 0 };
}

// Actions: {type: "toggle"}, {type: "reset"}, {type: "chooseLength", minutes}, {type: "tick"}.
// A tick at 1 second or less stops the timer at 0 and counts one more finished period; the
// view plays the chime when that count grows.
export function focusTimerReducer(state, action) {
  switch (action.type) {
    case "toggle": {
      const remaining = state.remaining === 0 ? state.lengthMinutes * 60 : state.remaining;
      return { ...state, remaining, running: !state.running };
    }
    case "reset":
      return { ...state, running: false, remaining: state.lengthMinutes * 60 };
    case "chooseLength":
      return { ...state, running: false, lengthMinutes: action.minutes, remaining: action.minutes * 60 };
    case "tick":
      if (!state.running) return state;
      if (state.remaining <= 1)
        return { ...state, running: false, remaining: 0, finishedCount: state.finishedCount + 1 };
      return { ...state, remaining: state.remaining - 1 };
    default:
      return state;
  }
}

const pad2 = (n) => String(n).padStart(2, "0");

export function timerDigits(remaining) {
  return `${pad2(Math.floor(remaining / 60))}:${pad2(remaining % 60)}`;
}

export function timerProgress({ lengthMinutes, remaining }) {
  const total = lengthMinutes * 60;
  const percent = ((total - remaining) / Math.max(1, total)) * 100;
  return Math.min(100, Math.max(0, percent));
}
