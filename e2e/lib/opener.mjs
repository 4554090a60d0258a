// The desktop's default application for some content types, replaced inside one sandbox by a
// recorder: what the program hands to the system opener (GIO's default handler) is written
// down and nothing real opens. Call before the program starts.
//
//   const opened = catchOpener(sandbox, ["application/x-apple-diskimage"]);
//   ...
//   opened();  // ["/path/handed/over", ...] in order
import fs from "node:fs";
import path from "node:path";

const entryId = "lf-e2e-opener.desktop";

export function catchOpener(sandbox, contentTypes) {
  const log = path.join(sandbox.files, "opened.log");
  const recorder = path.join(sandbox.bin, "lf-e2e-opener");
  fs.writeFileSync(recorder, `#!/bin/sh\nfor arg in "$@"; do printf '%s\\n' "$arg" >> '${log}'; done\n`, {
    mode: 0o755,
  });

  const applications = path.join(sandbox.data, "applications");
  fs.mkdirSync(applications, { recursive: true });
  fs.writeFileSync(
    path.join(applications, entryId),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=e2e opener",
      `Exec=${recorder} %f`,
      "NoDisplay=true",
      `MimeType=${contentTypes.join(";")};`,
      "",
    ].join("\n"),
  );
  const defaults = contentTypes.map((type) => `${type}=${entryId}`);
  fs.writeFileSync(
    path.join(sandbox.config, "mimeapps.list"),
    ["[Default Applications]", ...defaults, "", "[Added Associations]", ...defaults, ""].join("\n"),
  );

  return () => (fs.existsSync(log) ? fs.readFileSync(log, "utf8").split("\n").filter(Boolean) : []);
}
