// Pure rules of the update card and the update toast.

export function megabytesText(bytes) {
  const size = Number(bytes);
  if (!Number.isFinite(size) || size <= 0) return "";
  return `${(size / 1024 / 1024).toFixed(1)} MB`;
}

// The toast offers a result only when it is newer and not the version the user skipped.
export function offersUpdate(result, skippedVersion) {
  return Boolean(result?.hasUpdate) && result.latestVersion !== skippedVersion;
}

export const canInstall = (result) => Boolean(result?.assetUrl && result?.assetName);

// The arguments of downloadAndVerifyUpdate for a result, in the wrapper's order.
export function installArguments(result) {
  return [result.assetUrl, result.assetSha256 || "", result.assetName, true, result.signedManifest ?? null];
}

// "Published …" line pieces of a result; null when it has no date.
export function publishedParts(result) {
  if (!result?.publishedAt) return null;
  return {
    date: String(result.publishedAt).slice(0, 10),
    signed: Boolean(result.signatureVerified),
    digest: result.assetSha256 ? `${String(result.assetSha256).slice(0, 14)}…` : "",
  };
}

// Native rejections are texts; the in-browser fallbacks throw errors.
export const errorText = (error) => (error?.message ? String(error.message) : String(error));
