import { execSync } from 'node:child_process';
import { demoBinary, launch, withTimeout } from '/work/wt/dispatch/tests/e2e/harness.mjs';
const app = await launch({ binary: process.env.BIN ?? demoBinary });
await app.driver.executeScript(`window.__BRINVEX_IPC__.invoke('load_preset_from_file', {}); return 1;`);
await new Promise((r) => setTimeout(r, 1500));
const t0 = Date.now();
try { await withTimeout(app.driver.quit(), 8000, 'quit'); console.log('quit ok', Date.now() - t0); } catch (e) { console.log(String(e)); }
await new Promise((r) => setTimeout(r, 1000));
try { console.log(execSync(`pgrep -f "${process.env.BIN ?? demoBinary}" || true`).toString()); } catch {}
process.exit(0);
