import { describe, expect, it } from "vitest";
import { motionRegions, paintPhotoMotion, photoBox } from "./photoMotion.js";
import { callsNamed, createRecordingContext } from "./recordingContext.js";

const region = (extra) => ({ x: 0.5, y: 0.5, radius: 0.1, effect: "windSway", strength: 1, ...extra });

describe("photo-motion", () => {
  it("uses only the first 16 regions and skips the weak ones", () => {
    const regions = Array.from({ length: 20 }, (_, index) => region({ x: index / 20 }));
    regions[3] = region({ strength: 0 });
    regions[4] = region({ strength: 0.01 });
    const used = motionRegions({ enabled: true, regions }, 1000, 500);
    expect(used).toHaveLength(14);
    expect(used.at(-1).region).toBe(regions[15]);
  });

  it.each([
    { settings: { strength: 2 }, regionStrength: 0.5, k: 1 },
    { settings: {}, regionStrength: undefined, k: 1 },
    { settings: { strength: -1 }, regionStrength: 1, k: 0, skipped: true },
  ])(
    "a strength of $settings.strength with a region's $regionStrength gives $k",
    ({ settings, regionStrength, k, skipped }) => {
      const used = motionRegions({ ...settings, regions: [region({ strength: regionStrength })] }, 1000, 500);
      if (skipped) expect(used).toEqual([]);
      else expect(used[0].k).toBe(k);
    },
  );

  it("gives a region of radius 0 a 12-pixel circle and clips each region to its circle", () => {
    const regions = [
      region({ radius: 0, x: 0.1, y: 0.2 }),
      region({ effect: "waterRipple" }),
      region({ effect: "breathingGlow" }),
    ];
    expect(motionRegions({ regions }, 1000, 500)[0].R).toBe(12);
    const ctx = createRecordingContext();
    const image = { naturalWidth: 200, naturalHeight: 100 };
    paintPhotoMotion(
      ctx,
      image,
      photoBox(image, 1000, 500, 0, 0),
      { regions },
      { W: 1000, H: 500, T: 1, d: 1, px: 0, py: 0 },
    );
    expect(callsNamed(ctx.log, "arc")[0]).toEqual(["arc", 100, 100, 12, 0, 2 * Math.PI]);
    expect(callsNamed(ctx.log, "save")).toHaveLength(callsNamed(ctx.log, "restore").length);
    // One clip per region, plus the ten bands of the ripple.
    expect(callsNamed(ctx.log, "clip")).toHaveLength(3 + 10);
    expect(ctx.log.filter((entry) => entry[1] === "globalCompositeOperation").map((entry) => entry[2])).toEqual([
      "screen",
    ]);
  });

  it.each([
    { natural: [3000, 1000], box: { width: 1.08 * 500 * 3, height: 540 } },
    { natural: [1000, 1000], box: { width: 1080, height: 1080 } },
  ])("covers the canvas at 108 % with an image of $natural", ({ natural, box }) => {
    const image = { naturalWidth: natural[0], naturalHeight: natural[1] };
    const placed = photoBox(image, 1000, 500, 10, -20);
    expect(placed.width).toBeCloseTo(box.width, 9);
    expect(placed.height).toBeCloseTo(box.height, 9);
    expect(placed.x).toBeCloseTo((1000 - box.width) / 2 - 8, 9);
    expect(placed.y).toBeCloseTo((500 - box.height) / 2 + 16, 9);
  });
});
