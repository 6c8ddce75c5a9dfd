// Shared steps of the gesture pane's browser tests: the settings window opened on the gesture
// pane, strokes drawn with the mouse on its pads, and commands whose answers the test holds back.

import { openWithHost } from "./harness.mjs";

/** The catalogue the fake core lists: enough for the suggestions of w and l, not of the others. */
export const ACTIONS = [
  { id: "dial.open", label: "打开转盘", group: "GyroLune" },
  { id: "app.browser", label: "默认浏览器", group: "应用" },
  { id: "folder.home", label: "个人文件夹", group: "文件" },
  { id: "sys.screenshot", label: "截图选区", group: "系统" },
  { id: "sys.lock", label: "锁定屏幕", group: "系统" },
];

const zigzag = [
  [0, 0],
  [30, 40],
  [60, 0],
  [90, 40],
];
/** A recorded gesture as the settings hold it. */
export const recorded = (n, name = `手势${n}`) => ({
  id: `custom-${n}`,
  name,
  samples: [zigzag, zigzag, zigzag],
});

/** What `check_custom_gesture` answers for an accepted candidate. */
export const ACCEPTED = {
  status: "ok",
  id: "custom-2",
  samples: [zigzag, zigzag, zigzag].map((s) => s.map(([x, y]) => [x + 0.5, y])),
};

/** The settings window on the gesture pane, inside the fake host. */
export async function openGesturePane(
  context,
  { settings = {}, replies = {}, rejects = {}, refuseSettings = null } = {},
) {
  const page = await openWithHost(context, {
    label: "settings",
    settings,
    hints: { pane: "gestureSection" },
    replies: { list_actions: ACTIONS, check_custom_gesture: ACCEPTED, ...replies },
    rejects,
    refuseSettings,
  });
  return page;
}

/** Points of a five-pointed star of radius r about (cx, cy), its corners 18 apart along each edge. */
export function star(cx = 95, cy = 95, r = 70) {
  const corner = (j) => {
    const a = -Math.PI / 2 + (j * 4 * Math.PI) / 5;
    return [cx + r * Math.cos(a), cy + r * Math.sin(a)];
  };
  const points = [];
  for (let j = 0; j < 5; j += 1) {
    const [ax, ay] = corner(j);
    const [bx, by] = corner(j + 1);
    for (let k = 0; k < 8; k += 1)
      points.push([ax + ((bx - ax) * k) / 8, ay + ((by - ay) * k) / 8]);
  }
  points.push(corner(5));
  return points;
}

/** A horizontal line `length` long from (x, y), in steps of at most 5. */
export function line(length, x = 20, y = 60) {
  const steps = Math.ceil(length / 5);
  return Array.from({ length: steps + 1 }, (_, i) => [x + (length * i) / steps, y]);
}

/** Presses at the first point of `points` (relative to the element's top-left), moves, releases. */
export async function draw(page, selector, points) {
  const box = await page.locator(selector).boundingBox();
  const [first, ...rest] = points;
  await page.mouse.move(box.x + first[0], box.y + first[1]);
  await page.mouse.down();
  for (const [x, y] of rest) await page.mouse.move(box.x + x, box.y + y);
  await page.mouse.up();
}

/**
 * From now on the page's calls of `command` wait until `release(page, command, reply)` answers the
 * oldest of them (with `reply`, or the fake host's own answer when it is undefined).
 */
export async function hold(page, command) {
  await page.evaluate((cmd) => {
    const bridge = window.__GYROLUNE__;
    const original = bridge.invoke;
    window.__held = window.__held ?? {};
    window.__held[cmd] = [];
    bridge.invoke = (name, args) => {
      const answer = original(name, args);
      if (name !== cmd) return answer;
      return new Promise((resolve, reject) => {
        window.__held[cmd].push((given) =>
          given.has ? resolve(given.reply) : answer.then(resolve, reject),
        );
      });
    };
  }, command);
}

/** Waits until `n` calls of the held `command` are waiting. */
export const heldCount = (page, command, n) =>
  page.waitForFunction(([cmd, count]) => window.__held[cmd].length >= count, [command, n]);

export const release = (page, command, ...reply) =>
  page.evaluate(
    ([cmd, given]) => window.__held[cmd].shift()(given),
    [command, { has: reply.length > 0, reply: reply[0] ?? null }],
  );

/** The calls of `command` the page made, with their arguments. */
export const calls = (page, command) =>
  page.evaluate(
    (cmd) => window.__host.calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    command,
  );

export const text = (page, selector) => page.locator(selector).textContent();
