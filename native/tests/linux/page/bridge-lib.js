// Imported by bridge-main.js: proves that modules load each other through the page's scheme.
export const libraryMark = 'lib-loaded';

export function report(what, data) {
  return window.__GYROLUNE__.invoke('report', { what, data: data === undefined ? null : data });
}

export function toBase64(buffer) {
  const bytes = new Uint8Array(buffer);
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}
