// Reading and working the developer page: its warning, the configuration text, the small pads' live
// values and the firmware upload.
import fs from 'node:fs';
import path from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { tempDir, WAIT_MS, waitFor } from './harness.mjs';
import { checkTyped, clickUncovered, keysFor, typeOver } from './page.mjs';

// Reads the developer page: its warning, and the text field, the live table or the upload control.
const READ_PAGE = `(() => {
  const page = document.querySelector('.developer-page');
  if (!page) return null;
  const text = (e) => e?.innerText.trim() ?? null;
  const editor = page.querySelector('.raw-config');
  const table = page.querySelector('.pad-debug table');
  const upload = page.querySelector('.firmware-upload');
  return {
    warning: { title: text(page.querySelector('.n-alert-body__title')), text: text(page.querySelector('.n-alert-body__content')) },
    editor: editor && { text: editor.querySelector('textarea').value, error: editor.classList.contains('n-input--error-status') },
    table: table && {
      columns: [...table.querySelectorAll('th')].map((th) => th.innerText.trim()),
      rows: [...table.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.innerText.trim())),
    },
    // As shown, with its leading blank.
    otherKeys: page.querySelector('.other-keys')?.textContent ?? null,
    upload: upload && {
      dropText: text(upload.querySelector('.drag-text')),
      dropShown: !!upload.querySelector('.n-upload')?.offsetParent,
      file: text(upload.querySelector('.upload-name')),
    },
  };
})()`;

/** What the developer page shows (null without it): { warning, editor, table, otherKeys, upload }. */
export function developerPage(driver) {
  return driver.executeScript(`return ${READ_PAGE};`);
}

/** Waits until `check` (a function body over `page`, as developerPage gives it) is true; answers the page. */
export async function waitForDeveloperPage(driver, check, timeoutMs = WAIT_MS) {
  try {
    return await waitFor(driver, `const page = ${READ_PAGE}; return page && (function (page) { ${check} })(page) ? page : null;`, timeoutMs);
  } catch (e) {
    e.message += ` (the page shows ${JSON.stringify(await developerPage(driver))})`;
    throw e;
  }
}

/** Replaces the configuration text as a user does: select all, then type the new text. */
export async function typeRawConfig(driver, text) {
  await typeOver(driver, await driver.findElement(By.css('.raw-config textarea')), text);
}

/** Types `text` at the end of the configuration text. */
export async function appendRawConfig(driver, text) {
  const field = await driver.findElement(By.css('.raw-config textarea'));
  const shown = await field.getAttribute('value');
  await clickUncovered(driver, field);
  await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys(keysFor(text)).perform();
  await checkTyped(driver, field, shown + text);
}

/** Whether the header button labelled `label` can be clicked. */
export function headerButtonEnabled(driver, label) {
  return driver.executeScript(
    `const b = [...document.querySelectorAll('.header-buttons button')].find((b) => b.innerText.trim() === arguments[0]);
     return b ? !b.disabled : null;`,
    label,
  );
}

/** Waits until the header button labelled `label` is enabled (true) or disabled (false). */
export function waitForHeaderButton(driver, label, enabled, timeoutMs = WAIT_MS) {
  return waitFor(
    driver,
    `const b = [...document.querySelectorAll('.header-buttons button')].find((b) => b.innerText.trim() === arguments[0]);
     return b && !b.disabled === arguments[1];`,
    timeoutMs,
    label,
    enabled,
  );
}

/**
 * A firmware image for the 4-key pad's boot loader, written to a file: `size` bytes with the mark the
 * core looks for at bytes 52 to 55, or without it when `valid` is false.
 */
export function firmwareImage(name, size, valid = true) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 7 + 3) & 0xff;
  bytes.set(valid ? [0x73, 0x00, 0x10, 0x00] : [0x37, 0x00, 0x10, 0x00], 52);
  const file = path.join(tempDir('brinvex-firmware-'), name);
  fs.writeFileSync(file, bytes);
  return file;
}

/** Chooses `file` in the upload control, as the file picker would. */
export async function chooseFirmwareFile(driver, file) {
  const input = await driver.findElement(By.css('.firmware-upload input[type=file]'));
  await input.sendKeys(file);
}

/**
 * Starts recording every percentage the upload's progress bar shows; `uploadProgress` answers them
 * in order.
 */
export function recordUploadProgress(driver) {
  return driver.executeScript(`
    window.__uploadProgress = [];
    const seen = (bar) => {
      const v = Number(bar.getAttribute('aria-valuenow'));
      if (window.__uploadProgress.at(-1) !== v) window.__uploadProgress.push(v);
    };
    new MutationObserver(() => {
      const bar = document.querySelector('.upload-entry [role=progressbar]');
      if (bar) seen(bar);
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-valuenow'] });`);
}

export function uploadProgress(driver) {
  return driver.executeScript('return window.__uploadProgress ?? [];');
}
