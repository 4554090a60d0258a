import { beforeEach, describe, expect, it, vi } from "vitest";
import { canInstall, installArguments, megabytesText, offersUpdate, publishedParts } from "./updateModel.js";
import {
  AUTO_CHECK_KEY,
  CHANNEL_KEY,
  readAutoCheck,
  readChannel,
  readSkippedVersion,
  SKIP_VERSION_KEY,
  writeAutoCheck,
  writeChannel,
  writeSkippedVersion,
} from "./updatePrefs.js";
import { createResultChannel } from "./updateResult.js";

describe("megabytesText", () => {
  it.each([
    [0, ""],
    [undefined, ""],
    [-5, ""],
    [1048576, "1.0 MB"],
    [93_323_264, "89.0 MB"],
    [1_572_864, "1.5 MB"],
  ])("%s bytes → %j", (bytes, text) => {
    expect(megabytesText(bytes)).toBe(text);
  });
});

describe("offersUpdate", () => {
  const result = (latestVersion, hasUpdate = true) => ({ latestVersion, hasUpdate });
  it.each([
    ["a newer version", result("1.2.0"), "", true],
    ["the skipped version", result("1.2.0"), "1.2.0", false],
    ["a release newer than the skipped one", result("1.3.0"), "1.2.0", true],
    ["no update", result("1.1.13", false), "", false],
    ["no result", null, "", false],
  ])("%s", (_, shown, skipped, offered) => {
    expect(offersUpdate(shown, skipped)).toBe(offered);
  });
});

describe("install", () => {
  const base = { assetUrl: "https://oxta.cn/d/a.deb", assetName: "a.deb", assetSha256: "ab12", signedManifest: "tok" };

  it("needs both the asset address and name", () => {
    expect([canInstall(base), canInstall({ ...base, assetName: "" }), canInstall({ ...base, assetUrl: "" })]).toEqual([
      true,
      false,
      false,
    ]);
  });

  it("passes address, digest, name, launch and the signed manifest or null", () => {
    expect(installArguments(base)).toEqual(["https://oxta.cn/d/a.deb", "ab12", "a.deb", true, "tok"]);
    expect(installArguments({ ...base, assetSha256: undefined, signedManifest: undefined })).toEqual([
      "https://oxta.cn/d/a.deb",
      "",
      "a.deb",
      true,
      null,
    ]);
  });
});

describe("publishedParts", () => {
  it.each([
    [{ publishedAt: "" }, null],
    [
      { publishedAt: "2026-03-01T08:00:00Z", signatureVerified: true, assetSha256: "0123456789abcdef0123" },
      { date: "2026-03-01", signed: true, digest: "0123456789abcd…" },
    ],
    [
      { publishedAt: "2026-03-01", signatureVerified: false },
      { date: "2026-03-01", signed: false, digest: "" },
    ],
  ])("%j", (result, parts) => {
    expect(publishedParts(result)).toEqual(parts);
  });
});

describe("update preferences", () => {
  beforeEach(() => window.localStorage.clear());

  it.each([
    [AUTO_CHECK_KEY, null, readAutoCheck, true],
    [AUTO_CHECK_KEY, "0", readAutoCheck, false],
    [AUTO_CHECK_KEY, "off", readAutoCheck, true],
    [CHANNEL_KEY, null, readChannel, "stable"],
    [CHANNEL_KEY, "beta", readChannel, "beta"],
    [CHANNEL_KEY, "nightly", readChannel, "stable"],
    [SKIP_VERSION_KEY, null, readSkippedVersion, ""],
    [SKIP_VERSION_KEY, "1.2.0", readSkippedVersion, "1.2.0"],
  ])("%s stored as %j reads %j", (key, stored, read, value) => {
    if (stored !== null) window.localStorage.setItem(key, stored);
    expect(read()).toEqual(value);
  });

  it("writes the stored forms", () => {
    writeAutoCheck(false);
    writeChannel("beta");
    writeSkippedVersion("1.2.0");
    expect([AUTO_CHECK_KEY, CHANNEL_KEY, SKIP_VERSION_KEY].map((key) => window.localStorage.getItem(key))).toEqual([
      "0",
      "beta",
      "1.2.0",
    ]);
  });

  it("reads defaults and ignores writes when the storage throws", () => {
    const denied = () => {
      throw new Error("denied");
    };
    const get = vi.spyOn(Storage.prototype, "getItem").mockImplementation(denied);
    const set = vi.spyOn(Storage.prototype, "setItem").mockImplementation(denied);
    try {
      expect([readAutoCheck(), readChannel(), readSkippedVersion()]).toEqual([true, "stable", ""]);
      expect(() => writeSkippedVersion("1.2.0")).not.toThrow();
    } finally {
      get.mockRestore();
      set.mockRestore();
    }
  });
});

describe("the shared result", () => {
  it("stores the published result and tells every listener, past a failing one", () => {
    const channel = createResultChannel();
    const heard = vi.fn();
    channel.subscribe(() => {
      throw new Error("broken listener");
    });
    const unsubscribe = channel.subscribe(heard);
    channel.publish({ latestVersion: "1.2.0" });
    expect(channel.get()).toEqual({ latestVersion: "1.2.0" });
    expect(heard).toHaveBeenCalledWith({ latestVersion: "1.2.0" });
    unsubscribe();
    channel.publish(null);
    expect(heard).toHaveBeenCalledTimes(1);
  });
});
