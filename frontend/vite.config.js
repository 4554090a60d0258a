import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { readFileSync } from "node:fs";

const { version } = JSON.parse(readFileSync(new URL("./package.json", import.meta.url), "utf8"));

export default defineConfig({
  plugins: [react()],
  // The front end's version, from package.json.
  define: { __APP_VERSION__: JSON.stringify(version) },
  // The native side's development builds load the main window from this port.
  server: { port: 1425, strictPort: true },
  build: { outDir: "dist", emptyOutDir: true },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.js"],
    setupFiles: ["src/testSetup.js"],
    // Local dates in the tests are those of one zone without daylight saving time.
    env: { TZ: "Asia/Shanghai" },
  },
});
