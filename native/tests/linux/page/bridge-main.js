import { libraryMark, report, toBase64 } from './bridge-lib.js';

const bridge = window.__GYROLUNE__;
const label = bridge.window.label;

async function rejectionOf(promise) {
  try {
    await promise;
    return { resolved: true };
  } catch (e) {
    return { type: typeof e, text: e };
  }
}

async function boot() {
  await report('boot', { label, libraryMark, frozen: Object.isFrozen(bridge) });

  const echoed = await bridge.invoke('echo', { text: 'a"b\\c\u2028</script>\n', n: 1.5 });
  await report('echo', echoed);
  await report('rejected', await rejectionOf(bridge.invoke('fail_with_text')));
  await report('not_found', await rejectionOf(bridge.invoke('Echo')));
  await report('later', await bridge.invoke('answer_later'));

  // A framework operation outside the grant, sent straight to the channel.
  await report('refused_operation',
      await window.webkit.messageHandlers.gyrolune.postMessage({ kind: 'set_size', width: 10 }));

  await bridge.listen('ping', (e) => report('event', { label, event: e.event, payload: e.payload }));
  const unlisten = await bridge.listen('ping', () => report('unlistened_handler_ran', label));
  unlisten();

  await bridge.listen('navigate', (e) => { window.location.href = e.payload.to; });
  await bridge.listen('frame', (e) => {
    const frame = document.createElement('iframe');
    frame.src = e.payload.src;
    document.body.appendChild(frame);
    setTimeout(() => {
      let text = 'inaccessible';
      try { text = frame.contentDocument ? frame.contentDocument.documentElement.outerHTML : 'no document'; } catch (err) { /* cross-origin */ }
      report('frame_content', text);
    }, 1500);
  });
  await bridge.listen('fetch_keys', async (e) => {
    for (const key of e.payload) {
      try {
        const response = await fetch(key);
        report('served', {
          key,
          status: response.status,
          type: response.headers.get('content-type'),
          base64: toBase64(await response.arrayBuffer()),
        });
      } catch (err) {
        report('served', { key, status: 0, error: String(err) });
      }
    }
  });
  document.addEventListener('keydown', (e) => report('keydown', e.key));
  await bridge.listen('viewport', () => report('viewport', { width: innerWidth, height: innerHeight }));
  await bridge.listen('hide_me', () => bridge.window.hide().then(() => report('hidden', label)));
  await report('ready', label);
}

boot().catch((e) => report('boot_failed', String(e)));
