// Reading and working the small-pad pages: key caps, the travel panel, selects and key capture.
import { By, Key, until } from 'selenium-webdriver';
import { WAIT_MS, waitFor } from './harness.mjs';
import { clickUncovered, typeOver } from './page.mjs';

/** The labels of the key caps, main keys first, then the side button or the plain keys. */
export function capLabels(driver) {
  return driver.executeScript(`return [...document.querySelectorAll('.key-settings .key')].map((k) => k.textContent.trim());`);
}

/** Waits until the caps read `labels`. */
export async function waitForCaps(driver, labels, timeoutMs = WAIT_MS) {
  try {
    await waitFor(
      driver,
      `return JSON.stringify([...document.querySelectorAll('.key-settings .key')].map((k) => k.textContent.trim())) === arguments[0];`,
      timeoutMs,
      JSON.stringify(labels),
    );
  } catch (e) {
    e.message += ` (the caps read ${JSON.stringify(await capLabels(driver))})`;
    throw e;
  }
}

/** Clicks the n-th cap (0 = first main key) and waits until the click has reached the page. */
export async function clickCap(driver, n) {
  const caps = await driver.findElements(By.css('.key-settings .key'));
  await clickUncovered(driver, caps[n]);
  await waitFor(driver, `return document.querySelectorAll('.key-settings .key')[arguments[0]].classList.contains('selected');`, WAIT_MS, n);
}

/** The text of the wide cap that spells out the selected binding, or null. */
export function wholeBinding(driver) {
  return driver.executeScript(`return document.querySelector('.whole-binding')?.textContent.trim() ?? null;`);
}

/** Clicks the selected cap again and waits for the capture overlay. */
export async function startCapture(driver, n) {
  const caps = await driver.findElements(By.css('.key-settings .key'));
  await clickUncovered(driver, caps[n]);
  await waitFor(driver, `return !!document.querySelector('.key-modal');`);
}

/** The capture overlay's title and pressed-keys text, or null. */
export function captureOverlay(driver) {
  return driver.executeScript(`
    const m = document.querySelector('.key-modal');
    return m && { title: m.querySelector('.n-card-header__main')?.textContent.trim(), pressed: m.querySelector('.pressed-keys')?.textContent.trim() };`);
}

/** Waits until the capture overlay has gone, its fade-out included. */
export function waitForCaptureEnd(driver) {
  return waitFor(driver, `return !document.querySelector('.key-modal');`);
}

/** Holds `keys` down in order (selenium key values or characters), then lets them go in reverse order. */
export async function pressTogether(driver, keys, { release = true } = {}) {
  let actions = driver.actions();
  for (const k of keys) actions = actions.keyDown(k);
  await actions.perform();
  if (!release) return;
  let up = driver.actions();
  for (const k of [...keys].reverse()) up = up.keyUp(k);
  await up.perform();
}

/** Types `value` into the number input inside the element of class `cls`, then leaves it. */
export async function typeNumber(driver, cls, value) {
  await typeOver(driver, await driver.findElement(By.css(`.${cls} input`)), value);
  await driver.actions().sendKeys(Key.TAB).perform();
}

/** The text in the number input inside the element of class `cls`. */
export function numberText(driver, cls) {
  return driver.executeScript(`return document.querySelector('.' + arguments[0] + ' input').value;`, cls);
}

/** Opens the select of class `cls` and answers its option labels; picks `label` when given. */
export async function selectOption(driver, cls, label) {
  const open = `return [...document.querySelectorAll('.n-base-select-option')].filter((o) => o.offsetParent !== null)`;
  await clickUncovered(driver, await driver.findElement(By.css(`.${cls}`)));
  await waitFor(driver, `${open}.length > 0;`);
  const options = await driver.executeScript(`${open}.map((o) => o.textContent.trim());`);
  if (label !== undefined) {
    const option = await driver.wait(
      until.elementLocated(By.xpath(`//div[contains(@class,'n-base-select-option')][normalize-space()='${label}']`)),
      WAIT_MS,
    );
    await clickUncovered(driver, option);
  } else {
    await driver.actions().sendKeys(Key.ESCAPE).perform();
  }
  await waitFor(driver, `${open}.length === 0;`);
  return options;
}

/** The value shown by the select of class `cls`. */
export function selectText(driver, cls) {
  return driver.executeScript(`return document.querySelector('.' + arguments[0])?.innerText.trim() ?? null;`, cls);
}

/** Labels of the form items on the page, in order. */
export function formLabels(driver) {
  return driver.executeScript(`return [...document.querySelectorAll('#main .n-form-item-label')].map((l) => l.textContent.trim());`);
}

/** Whether the element of class `cls` lies wholly inside the window. */
export function insideWindow(driver, cls) {
  return driver.executeScript(
    `const r = document.querySelector('.' + arguments[0]).getBoundingClientRect();
     return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;`,
    cls,
  );
}

