// The words that depend on the desktop session: an X11 session keeps the X server's words, a
// Wayland session names itself as the reason, blames no X extension, says what still works, and
// never claims the summon shortcut is taken where the desktop decides or nothing can be.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import {
  SHORTCUT_STATUS,
  SKINS,
  WAYLAND_GESTURE_TEXTS,
  bindingModifierText,
  frontAppNote,
  gestureSwitchNote,
  loginItemView,
  permissionRowTexts,
  permissionStepBody,
  permissionStepTitle,
  permissionView,
  sessionFacts,
  sessionStepBody,
  shortcutBindHelp,
  shortcutStatusLine,
  sketchPanelHeads,
  skinTagline,
  summonCardCopy,
  tutorialCopy,
  tutorialStep,
} from "../../page/model.js";

const X_WORDS = /XTEST|XInput|X 服务器|扩展/u;
const wayland = (more = {}) =>
  sessionFacts({ wayland: true, keys: "virtual-keyboard", frontApp: true, ...more });

test("a missing or malformed reply reads as an X11 session, whose words stay", () => {
  for (const reply of [null, undefined, "x", [], { wayland: "yes", shortcutRoute: "carrier" }]) {
    const facts = sessionFacts(reply);
    assert.deepEqual(facts, {
      wayland: false,
      keys: "xtest",
      frontApp: true,
      shortcutRoute: "grab",
      shortcutTrigger: "",
      shortcutRegistered: true,
      dialGlass: true,
    });
    const rows = permissionRowTexts(facts);
    assert.equal(rows.keys.missing, "没有 XTEST 扩展");
    assert.equal(rows.input.missing, "没有 XInput 2 扩展");
    assert.equal(gestureSwitchNote(facts), "按住修饰键，在屏幕任意位置画一笔。");
    assert.equal(frontAppNote(facts), "");
  }
});

test("before the session answers, the rows and the page's own markup claim neither session", () => {
  const rows = permissionRowTexts(null);
  const heads = sketchPanelHeads(null).flat();
  const texts = [rows.title, rows.keys.name, rows.keys.missing, rows.input.name];
  texts.push(rows.input.missing, rows.note, ...heads, permissionStepBody(null));
  const CLAIMS = /XTEST|XInput|X 服务器|扩展|Wayland 会话|不提供/u;
  for (const text of texts) assert.doesNotMatch(text, CLAIMS, text);
  // Unknown is not X11: an answer of an X11 session still brings the X server's words.
  assert.notDeepEqual(permissionRowTexts(sessionFacts(null)), rows);
  assert.equal(permissionView({ accessibility: false }).rows.keys.missing, rows.keys.missing);
  // The page shows these words before any script runs, in both windows' rows.
  const html = readFileSync(new URL("../../page/index.html", import.meta.url), "utf8");
  const part = (start, end) => html.slice(html.indexOf(start), html.indexOf(end));
  const rowsMarkup =
    part('<h2 id="permissionGroupTitle"', 'id="logPathNote"') +
    part('id="tutorialPermissions"', '<div class="ob-login-row"');
  /** The text of every element whose opening tag starts with `open`, in page order. */
  const textsOf = (open) =>
    rowsMarkup
      .split(open)
      .slice(1)
      .map((rest) => rest.slice(open.endsWith(">") ? 0 : rest.indexOf(">") + 1, rest.indexOf("<")))
      .map((text) => text.replace(/\s+/g, " ").trim());
  const cases = [
    // [opening tag, its texts]
    ['<h2 id="permissionGroupTitle"', [rows.title]],
    ["<b>", [rows.keys.name, rows.input.name]],
    ['<span class="permission-missing"', [rows.keys.missing, rows.input.missing]],
    ['<span id="permissionNote"', [rows.note]],
    ['<span class="ob-perm-name"', [rows.keys.name, rows.input.name]],
    ['<span class="ob-perm-missing"', [rows.keys.missing, rows.input.missing]],
    ['<p id="tutorialPermissionNote"', [rows.note]],
  ];
  for (const [open, shown] of cases) assert.deepEqual(textsOf(open), shown, open);
});

test("a Wayland session's rows, notes and gesture texts name the session, not an extension", () => {
  for (const facts of [wayland(), wayland({ keys: "none" }), wayland({ keys: "remote-desktop" })]) {
    const rows = permissionRowTexts(facts);
    const texts = [rows.title, rows.keys.name, rows.keys.missing, rows.input.name];
    texts.push(rows.input.missing, rows.note, gestureSwitchNote(facts));
    texts.push(...Object.values(WAYLAND_GESTURE_TEXTS));
    for (const text of texts) assert.doesNotMatch(text, X_WORDS, text);
    assert.match(rows.note, /Wayland 会话/u);
    assert.match(rows.note, /练习板照常可用/u, "what still works is said");
    assert.match(WAYLAND_GESTURE_TEXTS.detail, /其他窗口上按住修饰键画手势用不了/u);
  }
  assert.equal(permissionRowTexts(wayland()).keys.name, "模拟按键（虚拟键盘协议）");
  // The tutorial's sketch shows the same rows under the session's own name.
  assert.deepEqual(sketchPanelHeads(sessionFacts(null)), [
    ["X 服务器", "模拟按键（XTEST）"],
    ["X 服务器", "全局输入（XInput 2）"],
  ]);
  for (const facts of [wayland(), wayland({ keys: "none" })]) {
    for (const head of sketchPanelHeads(facts).flat()) assert.doesNotMatch(head, X_WORDS, head);
  }
  assert.equal(
    permissionRowTexts(wayland({ keys: "remote-desktop" })).keys.name,
    "模拟按键（远程桌面门户）",
  );
});

test("the shortcut's line says who decides the key; the sentence under it names the command once", () => {
  const cases = [
    // [registered, facts, expected line (or pattern), error, binding sentence (or null: hidden)]
    [true, sessionFacts(null), SHORTCUT_STATUS.registered, false, null],
    [
      false,
      sessionFacts(null),
      SHORTCUT_STATUS.missing,
      true,
      "也可以在桌面自己的键盘快捷键设置里，把一个键绑定到命令 gyrolune --toggle-dial ，按它就能召唤转盘。",
    ],
    [
      true,
      wayland({ shortcutRoute: "portal", shortcutTrigger: "Meta+Shift+D" }),
      "按键由桌面决定，现在是 Meta+Shift+D",
      false,
      null,
    ],
    [true, wayland({ shortcutRoute: "portal" }), /按键由桌面决定/u, false, null],
    [
      true,
      wayland({ shortcutRoute: "xwayland" }),
      /只在 X11 窗口有焦点时有效/u,
      true,
      "要在任何窗口上都能召唤转盘，请在桌面自己的键盘快捷键设置里，把一个键绑定到命令 gyrolune --toggle-dial 。",
    ],
    [
      false,
      wayland({ shortcutRoute: "command" }),
      /应用不能自己注册全局快捷键/u,
      true,
      "请在桌面自己的键盘快捷键设置里，把一个键绑定到命令 gyrolune --toggle-dial ，按它就能召唤转盘。",
    ],
  ];
  for (const [registered, facts, expected, error, sentence] of cases) {
    const line = shortcutStatusLine(registered, facts, SHORTCUT_STATUS);
    if (typeof expected === "string") assert.equal(line.text, expected);
    else assert.match(line.text, expected);
    assert.equal(line.error, error, line.text);
    // Where a grab does not reach every window, the line never says the key is on.
    if (facts.wayland) assert.notEqual(line.text, SHORTCUT_STATUS.registered);
    // Only the sentence under the line names the command.
    assert.doesNotMatch(line.text, /gyrolune --toggle-dial/u, line.text);
    if (sentence === null) continue;
    const help = shortcutBindHelp(facts.shortcutRoute);
    assert.equal(`${help.before} ${help.command} ${help.after}`, sentence);
  }
});

test("the tutorial's permission step awaits no grant in a Wayland session", () => {
  const status = { accessibility: true, inputMonitoring: false, gestureListening: false };
  const x11 = permissionView(status, sessionFacts(null));
  assert.equal(x11.readyLine, "X 服务器缺少所需的扩展");
  assert.equal(x11.rows.keys.name, "模拟按键（XTEST）");
  const view = permissionView(status, wayland());
  assert.equal(view.readyLine, "Wayland 会话：只能在练习板上画");
  assert.equal(view.next, "继续");
  assert.doesNotMatch(view.note, X_WORDS);
  assert.equal(view.rows.input.missing, "Wayland 会话不提供");
});

test("the tutorial's permission step says what each Wayland keys route allows", () => {
  assert.equal(
    permissionStepBody(sessionFacts(null)),
    null,
    "an X11 session keeps the step's copy",
  );
  const cases = [
    // [keys route, what the step must say of the keys]
    ["virtual-keyboard", /虚拟键盘协议照常可用/u],
    ["remote-desktop", /远程桌面门户.*同意/u],
    ["none", /不让应用模拟按键，按键动作用不了/u],
  ];
  for (const [keys, said] of cases) {
    const body = permissionStepBody(wayland({ keys }));
    assert.match(body, said, keys);
    assert.match(body, /^这是 Wayland 会话/u, keys);
    assert.match(body, /手势只能在设置窗口和教程的练习板上画/u, keys);
    assert.doesNotMatch(body, X_WORDS, keys);
    // Nothing here will turn green by itself, unlike the X11 step promises.
    assert.doesNotMatch(body, /变绿/u, keys);
  }
});

test("the dial editor says so where the application in front cannot be known", () => {
  assert.match(frontAppNote(wayland({ frontApp: false })), /总是显示默认转盘/u);
  assert.equal(frontAppNote(wayland()), "");
});

test("the tutorial's summon and gesture steps promise only what the session's route does", () => {
  const [summon, select, gesture] = [0, 1, 2].map(tutorialStep);
  const settings = { shortcut: "Control+Option+K", gestureModifier: "control+option" };
  const wayland = (shortcutRoute, shortcutTrigger = "") => ({
    wayland: true,
    shortcutRoute,
    shortcutTrigger,
  });
  const cases = [
    // [facts, the summon's copy (must, must not), the card before and after a summon]
    [
      wayland("portal", "Meta+Shift+G"),
      [/在任何应用里按桌面为 GyroLune 设定的 Meta\+Shift\+G/u, /Ctrl\+Alt\+K/u],
      ["现在就按一下", "以后在任何应用里，都能这样把它叫出来。"],
    ],
    [
      wayland("portal"),
      [/桌面为 GyroLune 设定的快捷键/u, /Ctrl\+Alt\+K/u],
      ["现在就按一下", "以后在任何应用里，都能这样把它叫出来。"],
    ],
    [
      wayland("command"),
      [/给命令 gyrolune --toggle-dial 绑一个按键，之后在任何应用里按它/u, /Ctrl\+Alt\+K/u],
      ["绑好按键后按一下", "以后在任何应用里，都能这样把它叫出来。"],
    ],
    [
      wayland("xwayland"),
      [
        /按 Ctrl\+Alt\+K.*只在 X11 窗口有焦点时有效.*gyrolune --toggle-dial/u,
        /在任何应用里按 Ctrl/u,
      ],
      ["现在就按一下", "在 X11 窗口里都能这样把它叫出来；在其他窗口上，按桌面里给命令绑的键。"],
    ],
  ];
  for (const [facts, [must, mustNot], [before, after]] of cases) {
    const label = JSON.stringify(facts);
    const text = tutorialCopy(sessionStepBody(summon, facts), settings);
    assert.match(text, must, label);
    assert.doesNotMatch(text, mustNot, label);
    assert.equal(summonCardCopy(false, facts).title, before, label);
    assert.equal(summonCardCopy(true, facts).text, after, label);
    // Strokes: on the practice pad only, whatever the route.
    const strokes = tutorialCopy(sessionStepBody(gesture, facts), settings);
    assert.match(strokes, /只能在右边的练习板上画/u, label);
    assert.doesNotMatch(strokes, /屏幕任意位置/u, label);
    assert.equal(sessionStepBody(select, facts), null, `${label}: the select step keeps its copy`);
  }
  // An X11 session keeps the steps' own copy.
  for (const facts of [null, sessionFacts(null)])
    for (const step of [summon, select, gesture]) assert.equal(sessionStepBody(step, facts), null);
  // Unless another program holds the shortcut: its keys are named only as taken, with the ways on.
  for (const facts of [
    sessionFacts({ shortcutRegistered: false }),
    { ...wayland("xwayland"), shortcutRegistered: false },
  ]) {
    const label = JSON.stringify(facts);
    const text = tutorialCopy(sessionStepBody(summon, facts), settings);
    assert.match(text, /Ctrl\+Alt\+K 被别的程序占用了，现在按它召唤不出转盘/u, label);
    assert.match(text, /设置 → 启动/u, label);
    assert.match(text, /gyrolune --toggle-dial/u, label);
    assert.doesNotMatch(text, /在任何应用里按 Ctrl/u, label);
    assert.equal(summonCardCopy(false, facts).title, "换好按键后按一下", label);
    assert.equal(sessionStepBody(select, facts), null, label);
  }
  assert.deepEqual(summonCardCopy(true, null), {
    title: "召唤成功",
    text: "以后在任何应用里，都能这样把它叫出来。",
  });
});

test("a Wayland session's texts promise no strokes outside the pad, nor glass it draws opaque", () => {
  const [, , , permission] = [0, 1, 2, 3].map(tutorialStep);
  const STROKES = /手势(才会|真正)生效/u;
  for (const facts of [wayland(), wayland({ keys: "none" })]) {
    const label = JSON.stringify(facts);
    // The tutorial's last step grants nothing that turns strokes on there.
    assert.doesNotMatch(permissionStepTitle(facts), STROKES, label);
    // Off at login: what is lost is the summon, not strokes.
    assert.doesNotMatch(loginItemView("off", facts).note, STROKES, label);
    assert.match(loginItemView("off", facts).note, /召唤转盘/u, label);
    assert.equal(loginItemView("on", facts).note, loginItemView("on").note, label);
    // A gesture row shows no modifier pair to hold: the pad takes strokes without one.
    assert.equal(bindingModifierText("Ctrl+Alt", facts), "", label);
  }
  // An X11 session keeps its words.
  for (const facts of [null, sessionFacts(null)]) {
    assert.equal(permissionStepTitle(facts), null);
    assert.equal(permission.title, "让手势真正生效");
    assert.match(loginItemView("off", facts).note, /手势才会生效/u);
    assert.equal(bindingModifierText("Ctrl+Alt", facts), "Ctrl+Alt + ");
  }
  // The default skin promises the desktop through its glass only where the glass shows it.
  const liquid = SKINS.find((skin) => skin.id === "liquid");
  assert.match(skinTagline(liquid, sessionFacts(null)), /透出并折射你的桌面/u);
  const opaque = skinTagline(liquid, sessionFacts({ wayland: true, dialGlass: false }));
  assert.doesNotMatch(opaque, /透出|折射/u);
  assert.match(opaque, /不透明/u);
  // A skin that promises nothing of the kind keeps its words.
  const plain = SKINS.find((skin) => !skin.opaqueTagline);
  assert.equal(skinTagline(plain, sessionFacts({ dialGlass: false })), plain.tagline);
});
