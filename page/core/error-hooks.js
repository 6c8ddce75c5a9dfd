// Error hooks: every error and rejection nothing handled reaches the app log, exactly once.

import { toText, uiLog } from "./bridge.js";

let reporting = false;

function report(line) {
  if (reporting) return;
  reporting = true;
  try {
    uiLog(line);
  } catch {
    // Never let a report raise a new error, which would come straight back here.
  } finally {
    reporting = false;
  }
}

const fileName = (url) =>
  toText(url ?? "")
    .split(/[?#]/)[0]
    .split("/")
    .pop();

/** The log line of an "error" event: "error: <message> @<file>:<line>". */
export function errorLine(event) {
  const error = event?.error;
  const message = error instanceof Error ? error.message : toText(event?.message ?? error);
  return `error: ${message} @${fileName(event?.filename)}:${event?.lineno ?? 0}`;
}

/** The log line of an "unhandledrejection" event: "rejection: <reason>". */
export function rejectionLine(event) {
  return `rejection: ${toText(event?.reason)}`;
}

/** Sends every uncaught error and rejection of the window to the app log (once, at boot). */
export function installErrorHooks() {
  window.addEventListener("error", (event) => {
    try {
      report(errorLine(event));
    } catch {
      // see report()
    }
  });
  window.addEventListener("unhandledrejection", (event) => {
    try {
      report(rejectionLine(event));
    } catch {
      // see report()
    }
  });
}
