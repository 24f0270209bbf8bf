// Stand-in for the web interface in builds without it (BRINVEX_WEB=OFF).
document.getElementById('app').textContent = 'The web interface was not built.';
const ipc = window.__BRINVEX_IPC__;
if (ipc) {
  ipc.invoke('platform:window.set_size', { width: 800, height: 600 });
  ipc.invoke('platform:window.show', {});
  ipc.invoke('platform:ready', {});
}
