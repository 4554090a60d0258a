import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

// Logic modules stay free of React: only components (.jsx) and hooks (use*.js) may import it.
const reactFree = {
  "no-restricted-imports": [
    "error",
    {
      paths: ["react", "react-dom", "lucide-react"].map((name) => ({
        name,
        message: "Logic modules stay free of React; put the component or hook beside the others.",
      })),
      patterns: [{ group: ["react/*", "react-dom/*", "lucide-react/*"], message: "Logic modules stay free of React." }],
    },
  ],
};

export default [
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  {
    files: ["**/*.{js,jsx}"],
    languageOptions: {
      ecmaVersion: "latest",
      sourceType: "module",
      parserOptions: { ecmaFeatures: { jsx: true } },
      // __APP_VERSION__ is put in by vite.config.js.
      globals: { ...globals.browser, __APP_VERSION__: "readonly" },
    },
    rules: {
      "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }],
    },
  },
  reactHooks.configs.flat.recommended,
  {
    files: ["src/**/*.{js,jsx}"],
    rules: {
      "react-hooks/exhaustive-deps": "error",
      // The hooks keep the latest callback or record in a ref during render on purpose: React 18
      // has no useEffectEvent.
      "react-hooks/refs": "off",
    },
  },
  {
    // The page scripts are classic scripts that the desktop host injects into our pages.
    files: ["src/bridge/*Script.js"],
    languageOptions: { sourceType: "script" },
  },
  {
    files: ["src/host/**/*.js", "src/model/**/*.js", "src/store/**/*.js", "src/locale/**/*.js", "src/bridge/**/*.js"],
    ignores: ["**/*.test.js"],
    rules: reactFree,
  },
  {
    files: [
      "src/wallpaper/**/*.js",
      "src/shell/**/*.js",
      "src/components/**/*.js",
      "src/library/**/*.js",
      "src/schedule/**/*.js",
    ],
    ignores: ["**/*.test.js", "**/use*.js", "src/wallpaper/hooks/**"],
    rules: reactFree,
  },
  {
    files: ["vite.config.js", "eslint.config.js", "browser-tests/**/*.js", "src/**/*.test.js"],
    languageOptions: { globals: { ...globals.browser, ...globals.node, __APP_VERSION__: "readonly" } },
  },
  {
    // Test probes hand what a hook returned to the test through a module variable.
    files: ["src/**/*.test.js"],
    rules: { "react-hooks/globals": "off" },
  },
];
