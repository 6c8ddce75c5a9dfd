// The page's one glass registry (see glass.js), shared by every surface of the window.

import { createGlass } from "../glass.js";
import { invoke, isPreview } from "./bridge.js";

/** The window's glass registry: regions for native glass beneath the page. */
export const glass = createGlass(invoke, { preview: isPreview });
