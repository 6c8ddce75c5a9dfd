// ESLint over the page tree, its build and its tests: the recommended rules, no unused names, and
// no import cycle in the page (modules that import each other in a circle hide who owns what).
// Not checked: the build folders and native/ (its test page's scripts are pinned by hash).

import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import globals from "globals";

export default [
  { ignores: ["build*/**", "node_modules/**", "native/**"] },
  js.configs.recommended,
  {
    rules: { "no-unused-vars": "error" },
  },
  {
    // The page runs in WebKitGTK as ES modules (ES2022 is what the build targets).
    files: ["page/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.browser },
    plugins: { "import-x": importX },
    settings: { "import-x/resolver-next": [createNodeResolver()] },
    rules: { "import-x/no-cycle": "error" },
  },
  {
    files: ["tools/**/*.mjs", "tests/**/*.mjs", "eslint.config.js"],
    languageOptions: { sourceType: "module", globals: globals.node },
  },
  {
    // Browser tests hand functions to the page, where they run with the page's globals.
    files: ["tests/browser/**/*.mjs", "tests/e2e/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    // Scripts the test server puts into the page before its modules: plain scripts in the page.
    files: ["tests/browser/driver/in-page/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },
];
