// The WebKitGTK engine: Debian's WebKitWebDriver driving WebKitGTK's MiniBrowser (the engine the app
// ships) through selenium-webdriver, on an X server of its own, so that the windows of tests
// running side by side never take each other's keyboard focus. Pointer and keyboard input go
// through WebDriver actions, which WebKitGTK turns into real GDK events.

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { Builder } from "selenium-webdriver";
import { Command, Name } from "selenium-webdriver/lib/command.js";
import { webdriverKey } from "./keys.mjs";

export const WEBDRIVER = process.env.GYROLUNE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
export const MINIBROWSER =
  process.env.GYROLUNE_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
// Small enough that the pointer, which rests at its centre, lies inside the browser window at 0,0:
// without a window manager the window under the pointer has the keyboard focus.
const SCREEN = "1024x768x24";
const BUTTONS = { left: 0, middle: 1, right: 2 };

/** Why the engine cannot run here, or null when it can. */
export function missingWebKit() {
  if (!existsSync(WEBDRIVER))
    return `no WebKitWebDriver at ${WEBDRIVER} (scripts/setup installs webkit2gtk-driver)`;
  if (!existsSync(MINIBROWSER)) return `no MiniBrowser at ${MINIBROWSER} (libwebkit2gtk-4.1-0)`;
  return null;
}

// The processes started here, ended with this process even when a test file dies: the X server
// last, which also takes down a MiniBrowser whose driver went first.
const started = [];
process.once("exit", () => {
  for (const child of [...started].reverse())
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
});

const freePort = () =>
  new Promise((resolvePort, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolvePort(port));
    });
  });

/** A private Xvfb; resolves with { display, stop }. */
async function startXvfb() {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", SCREEN, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  started.push(child);
  let log = "";
  child.stderr.on("data", (chunk) => (log += chunk));
  const number = await new Promise((resolveNumber, reject) => {
    let text = "";
    child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolveNumber(text.trim());
    });
    child.once("exit", (code) =>
      reject(new Error(`Xvfb ended (${code}) before it started:\n${log}`)),
    );
    child.once("error", reject);
  });
  return { display: `:${number}`, stop: () => stopProcess(child) };
}

async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((done) => child.once("exit", done));
  child.kill("SIGTERM");
  const late = await Promise.race([ended.then(() => false), sleep(3000).then(() => true)]);
  if (late) {
    child.kill("SIGKILL");
    await ended;
  }
}

/** WebKitWebDriver on a free loopback port; resolves with { url, stop }. */
async function startDriver(env) {
  for (let attempt = 0; ; attempt += 1) {
    const port = await freePort();
    const child = spawn(WEBDRIVER, [`--port=${port}`, "--host=127.0.0.1"], {
      env,
      stdio: ["ignore", "ignore", "pipe"],
    });
    started.push(child);
    let log = "";
    child.stderr.on("data", (chunk) => (log += chunk));
    const url = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 200; i += 1) {
      if (child.exitCode !== null) break;
      try {
        const status = await fetch(`${url}/status`);
        if (status.ok) return { url, stop: () => stopProcess(child) };
      } catch {
        // not listening yet
      }
      await sleep(25);
    }
    await stopProcess(child);
    if (attempt >= 2) throw new Error(`WebKitWebDriver did not start:\n${log}`);
  }
}

/**
 * The WebKitGTK engine, started: one MiniBrowser session with a window per open page (one window
 * serves page after page). `newPage()` answers a backend for page.mjs; `close()` ends it all.
 */
export async function launchWebKit({ viewport }) {
  const missing = missingWebKit();
  if (missing) throw new Error(missing);
  const profile = mkdtempSync(join(tmpdir(), "gyrolune-webkit-"));
  const shared = process.env.GYROLUNE_WEBKIT_DISPLAY;
  const xvfb = shared ? null : await startXvfb();
  const env = {
    ...process.env,
    DISPLAY: shared || xvfb.display,
    GDK_BACKEND: "x11",
    // As the app runs its views.
    WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1",
    // GTK's own settings (settings.ini) from a folder of the run's, not from the user's.
    XDG_CONFIG_HOME: join(profile, "config"),
  };
  delete env.WAYLAND_DISPLAY;
  const server = await startDriver(env);
  let driver;
  try {
    driver = await new Builder()
      .usingServer(server.url)
      .disableEnvironmentOverrides()
      .withCapabilities({
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
        unhandledPromptBehavior: "dismiss",
      })
      .build();
    await driver.manage().setTimeouts({ script: 60000, pageLoad: 30000 });
  } catch (error) {
    await server.stop();
    await xvfb?.stop();
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }

  const run = (name, parameters = {}) => {
    const command = new Command(name);
    for (const [key, value] of Object.entries(parameters)) command.setParameter(key, value);
    return driver.execute(command);
  };
  const free = [await driver.getWindowHandle()];
  let current = free[0];
  let chrome = null; // the window's size less its viewport's

  async function use(handle) {
    if (current !== handle) {
      await driver.switchTo().window(handle);
      current = handle;
    }
  }

  async function setViewport(handle, width, height) {
    await use(handle);
    const inner = () => driver.executeScript("return [innerWidth, innerHeight]");
    if (!chrome) {
      const rect = await driver.manage().window().getRect();
      const [w, h] = await inner();
      chrome = { width: rect.width - w, height: rect.height - h };
    }
    const [w0, h0] = await inner();
    if (w0 === width && h0 === height) return;
    for (let attempt = 0; attempt < 3; attempt += 1) {
      await driver
        .manage()
        .window()
        .setRect({ x: 0, y: 0, width: width + chrome.width, height: height + chrome.height });
      for (let i = 0; i < 40; i += 1) {
        const [w, h] = await inner();
        if (w === width && h === height) return;
        await sleep(25);
      }
      const rect = await driver.manage().window().getRect();
      const [w, h] = await inner();
      chrome = { width: rect.width - w, height: rect.height - h };
    }
    throw new Error(`the viewport would not take ${width} × ${height}`);
  }

  async function newPage() {
    let handle = free.pop();
    if (!handle) {
      const opened = await run(Name.SWITCH_TO_NEW_WINDOW, { type: "window" });
      handle = opened.handle;
    }
    await use(handle);
    let size = null;
    const backend = {
      engine: "webkit",
      async evaluate(expression) {
        await use(handle);
        return driver.executeScript(`return ${expression};`);
      },
      async navigate(url) {
        await use(handle);
        // Sized before the page loads, so that it boots at its viewport and sees no resize.
        if (!size) {
          await setViewport(handle, viewport.width, viewport.height);
          size = { ...viewport };
        }
        await driver.get(url);
      },
      async screenshot() {
        await use(handle);
        return Buffer.from(await driver.takeScreenshot(), "base64");
      },
      async setViewport(width, height) {
        await setViewport(handle, width, height);
        size = { width, height };
      },
      async pointer(steps) {
        await use(handle);
        const actions = steps.map((step) => {
          if (step.type === "move")
            return {
              type: "pointerMove",
              duration: 0,
              origin: "viewport",
              x: Math.round(step.x),
              y: Math.round(step.y),
            };
          if (step.type === "pause") return { type: "pause", duration: step.ms };
          return {
            type: step.type === "down" ? "pointerDown" : "pointerUp",
            button: BUTTONS[step.button ?? "left"],
          };
        });
        await run(Name.ACTIONS, {
          actions: [
            { type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions },
          ],
        });
      },
      async keys(steps) {
        await use(handle);
        const actions = steps.map((step) => ({
          type: step.type === "down" ? "keyDown" : "keyUp",
          value: webdriverKey(step.key),
        }));
        await run(Name.ACTIONS, { actions: [{ type: "key", id: "keyboard", actions }] });
      },
      async close() {
        await use(handle);
        // Lets go of held keys and buttons, and leaves the window blank for the next page.
        await run(Name.CLEAR_ACTIONS);
        await driver.get("about:blank");
        free.push(handle);
      },
    };
    return backend;
  }

  return {
    engine: "webkit",
    newPage,
    async close() {
      try {
        await driver.quit();
      } finally {
        await server.stop();
        await xvfb?.stop();
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}
