// Building the tutorial into the window's page: the stage's scenes appended to #tutorialStage and
// the text column's and footer's elements looked up by id.

import { splashScene } from "./splash.js";
import { dialScene } from "./stage.js";
import { gestureScene } from "./gesture.js";
import { permissionScene } from "./permission.js";

/**
 * Builds the splash and the four step scenes into #tutorialStage and answers the elements the
 * tutorial works on; null (and nothing built) when the page has no #tutorialSurface or stage.
 */
export function mountUi() {
  const byId = (id) => document.getElementById(id);
  const surface = byId("tutorialSurface");
  const stage = byId("tutorialStage");
  if (!surface || !stage) return null;
  const splash = splashScene();
  const summon = dialScene("summon", "自动演示");
  const select = dialScene("select", "轮到你了");
  select.svg.classList.add("ob-interactive");
  const gesture = gestureScene();
  const permission = permissionScene();
  for (const sc of [summon, select, gesture])
    sc.root.querySelector(".ob-mode i").classList.toggle("is-play", sc.id !== "summon");
  stage.append(splash.root, summon.root, select.root, gesture.root, permission.root);
  return {
    surface,
    stage,
    splash,
    summon,
    select,
    gesture,
    permission,
    start: splash.start,
    text: byId("tutorialText"),
    eyebrow: byId("tutorialEyebrow"),
    title: byId("tutorialTitle"),
    body: byId("tutorialBody"),
    extra: byId("tutorialExtra"),
    permissions: byId("tutorialPermissions"),
    accessibilityRow: byId("tutorialAccessibilityRow"),
    inputRow: byId("tutorialInputRow"),
    permissionNote: byId("tutorialPermissionNote"),
    footer: surface.querySelector(".ob-footer"),
    progress: byId("tutorialProgress"),
    dots: [...(byId("tutorialProgress")?.children ?? [])],
    back: byId("tutorialBack"),
    next: byId("tutorialNext"),
    skip: byId("tutorialSkip"),
  };
}
