import { describe, expect, it } from "vitest";
import { liveDataPolls } from "./views.js";

describe("liveDataPolls", () => {
  it.each([
    { view: "library", previewOpen: false, polls: { audio: false, media: false } },
    { view: "library", previewOpen: true, polls: { audio: true, media: true } },
    { view: "studio", previewOpen: false, polls: { audio: true, media: true } },
    { view: "focus", previewOpen: false, polls: { audio: true, media: false } },
    { view: "settings", previewOpen: true, polls: { audio: true, media: true } },
  ])("$view with the preview open=$previewOpen", ({ view, previewOpen, polls }) => {
    expect(liveDataPolls(view, { previewOpen })).toEqual(polls);
  });
});
