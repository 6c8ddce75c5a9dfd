// The Chromium engine: Debian's headless Chromium through playwright-core, for comparing a case
// with WebKitGTK. The page clock, the media preferences and the dialogs come from the test runtime
// in the page, as in WebKitGTK, so that a case means the same in both.

import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const CHROMIUM = process.env.GYROLUNE_CHROMIUM || "/usr/bin/chromium";
const FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** Why the engine cannot run here, or null when it can. */
export function missingChromium() {
  return existsSync(CHROMIUM) ? null : `no Chromium at ${CHROMIUM} (apt-get install chromium)`;
}

/** Headless Chromium with a fresh profile: `newPage()` answers a backend for page.mjs. */
export async function launchChromium({ viewport }) {
  const missing = missingChromium();
  if (missing) throw new Error(missing);
  const { chromium } = await import("playwright-core");
  const profile = mkdtempSync(join(tmpdir(), "gyrolune-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
    viewport,
  });

  async function newPage() {
    const page = await context.newPage();
    const mouseButton = (button) => button ?? "left";
    return {
      engine: "chromium",
      evaluate: (expression) => page.evaluate(expression),
      navigate: (url) => page.goto(url).then(() => undefined),
      screenshot: () => page.screenshot(),
      setViewport: (width, height) => page.setViewportSize({ width, height }),
      async pointer(steps) {
        for (const step of steps) {
          if (step.type === "move") await page.mouse.move(step.x, step.y);
          else if (step.type === "down")
            await page.mouse.down({
              button: mouseButton(step.button),
              clickCount: step.count ?? 1,
            });
          else if (step.type === "up")
            await page.mouse.up({ button: mouseButton(step.button), clickCount: step.count ?? 1 });
          else if (step.type === "pause") await page.waitForTimeout(step.ms);
        }
      },
      async keys(steps) {
        for (const step of steps) {
          if (step.type === "down") await page.keyboard.down(step.key);
          else await page.keyboard.up(step.key);
        }
      },
      close: () => page.close(),
    };
  }

  return {
    engine: "chromium",
    newPage,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
