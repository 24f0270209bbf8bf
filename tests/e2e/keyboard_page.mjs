// Reading and working the 64-key keyboard's page as a user does: the mode menu, the key cells, the
// panels' fields, the palette, the preset dialog.
import { By, Origin, until } from 'selenium-webdriver';
import { WAIT_MS, waitFor } from './harness.mjs';
import { clickUncovered, typeOver } from './page.mjs';

const xpathText = (text) => `normalize-space()='${text}'`;

/** The side column: the preset card's text, the menu's group title and its entries. */
export function sideColumn(driver) {
  return driver.executeScript(`
    const side = document.querySelector('.keyboard-page .side-column');
    return side && {
      card: side.querySelector('.load-preset')?.innerText.trim(),
      group: side.querySelector('.n-menu-item-group-title')?.innerText.trim(),
      entries: [...side.querySelectorAll('.n-menu-item-content')].map((e) => e.innerText.trim()),
      selected: side.querySelector('.n-menu-item-content--selected')?.innerText.trim() ?? null,
    };`);
}

/** Chooses a mode by its menu entry and waits until the menu shows it chosen. */
export async function chooseMode(driver, label) {
  const entry = await driver.wait(
    until.elementLocated(By.xpath(`//*[contains(@class,'mode-menu')]//*[contains(@class,'n-menu-item-content')][${xpathText(label)}]`)),
    WAIT_MS,
  );
  await clickUncovered(driver, entry);
  await waitFor(
    driver,
    `return document.querySelector('.mode-menu .n-menu-item-content--selected')?.innerText.trim() === arguments[0];`,
    WAIT_MS,
    label,
  );
}

/** The 64 key cells' texts, by key index ("" for an empty cell or an icon). */
export function keyTexts(driver) {
  return driver.executeScript(`
    return [...document.querySelectorAll('.keyboard-keys [data-key]')]
      .sort((a, b) => a.dataset.key - b.dataset.key)
      .map((k) => k.innerText.trim());`);
}

/** Waits until key `index` shows `text`. */
export function waitForKeyText(driver, index, text, timeoutMs = WAIT_MS) {
  return waitFor(
    driver,
    `return document.querySelector('.keyboard-keys [data-key="' + arguments[0] + '"]')?.innerText.trim() === arguments[1];`,
    timeoutMs,
    index,
    text,
  );
}

/** The indices of the keys whose cell carries the class `name` (selected, calibrated, calibrating, pressed). */
export function keysWithClass(driver, name) {
  return driver.executeScript(
    `return [...document.querySelectorAll('.keyboard-keys [data-key]')]
       .filter((k) => k.querySelector('.' + arguments[0]))
       .map((k) => Number(k.dataset.key)).sort((a, b) => a - b);`,
    name,
  );
}

export async function clickKey(driver, index) {
  await clickUncovered(driver, await driver.findElement(By.css(`.keyboard-keys [data-key="${index}"] > *`)));
}

/** The footer's buttons under the keyboard. */
export function footerButtons(driver) {
  return driver.executeScript(
    `return [...document.querySelectorAll('.keyboard-footer button')].map((b) => b.innerText.trim());`,
  );
}

/** The value shown by the number field inside the element matching `css`. */
export function numberValue(driver, css) {
  return driver.executeScript(`return document.querySelector(arguments[0] + ' input')?.value ?? null;`, css);
}

/** Types `value` into the number field inside `css` as a user does, replacing what it shows, and leaves it. */
export async function typeNumber(driver, css, value) {
  const input = await driver.findElement(By.css(`${css} input`));
  await typeOver(driver, input, value);
  await driver.executeScript('arguments[0].blur();', input);
}

/** Picks the option labelled `label` of the select inside `css`. */
export async function chooseOption(driver, css, label) {
  await clickUncovered(driver, await driver.findElement(By.css(css)));
  const option = await driver.wait(
    until.elementLocated(By.xpath(`//div[contains(@class,'n-base-select-option')][${xpathText(label)}]`)),
    WAIT_MS,
  );
  await clickUncovered(driver, option);
  await waitFor(driver, `return document.querySelector(arguments[0])?.innerText.trim() === arguments[1];`, WAIT_MS, css, label);
}

/** The text the select inside `css` shows. */
export function selectText(driver, css) {
  return driver.executeScript(`return document.querySelector(arguments[0])?.innerText.trim() ?? null;`, css);
}

/** The travel panel: its placeholder or its rows (label and values), and the fields beside it. */
export function travelPanel(driver) {
  return driver.executeScript(`
    const panel = document.querySelector('.config-keys');
    if (!panel) return null;
    const empty = panel.querySelector('.n-empty');
    return {
      empty: empty ? empty.innerText.trim() : null,
      rows: [...panel.querySelectorAll('.travel-row')].map((row) => [
        row.querySelector('.n-form-item-label')?.innerText.trim(),
        ...[...row.querySelectorAll('input')].map((i) => i.value),
      ]),
    };`);
}

/** The palette's section titles, the open section's entry labels, and its action text. */
export function palette(driver) {
  return driver.executeScript(`
    const card = document.querySelector('.modify-keys');
    return card && {
      sections: [...card.querySelectorAll('.n-collapse-item__header-main')].map((h) => h.innerText.trim()),
      open: [...card.querySelectorAll('.n-collapse-item--active .key-option')].map((o) => o.innerText.trim()),
      action: card.querySelector('.n-card__action')?.innerText.trim(),
    };`);
}

/**
 * Opens the palette's section titled `title` (the accordion closes the others) and scrolls the
 * palette to the section's title once it has stopped moving.
 */
export async function openPaletteSection(driver, title) {
  const header = await driver.findElement(
    By.xpath(`//*[contains(@class,'modify-keys')]//*[contains(@class,'n-collapse-item__header-main')][${xpathText(title)}]`),
  );
  const active = `document.querySelector('.modify-keys .n-collapse-item--active')`;
  const open = () =>
    driver.executeScript(`return ${active}?.querySelector('.n-collapse-item__header-main').innerText.trim() === arguments[0];`, title);
  if (!(await open())) await clickUncovered(driver, header);
  await waitFor(
    driver,
    `const item = ${active};
     if (item?.querySelector('.n-collapse-item__header-main').innerText.trim() !== arguments[0]) return false;
     if (document.querySelector('.modify-keys [class*="-enter-"], .modify-keys [class*="-leave-"]')) return false;
     const area = document.querySelector('.modify-keys .n-scrollbar-container');
     area.scrollTop += item.getBoundingClientRect().top - area.getBoundingClientRect().top;
     return true;`,
    WAIT_MS,
    title,
  );
}

/**
 * Scrolls the palette on through the open section, by its height less one line of keys (so that each
 * line is seen whole at one place or the next); answers false, not moving, once the section's last
 * line is in view or the palette scrolls no further.
 */
export function scrollPaletteOn(driver) {
  return driver.executeScript(
    `const area = document.querySelector('.modify-keys .n-scrollbar-container');
     const entries = document.querySelector('.modify-keys .n-collapse-item--active .palette-entries');
     const beyond = entries.getBoundingClientRect().bottom - area.getBoundingClientRect().bottom;
     if (beyond <= 1) return false;
     const key = entries.firstElementChild;
     const style = getComputedStyle(key);
     const line = key.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
     if (area.clientHeight <= line) throw new Error('the palette (' + area.clientHeight + ' px) is no higher than a line of keys (' + line + ' px)');
     const from = area.scrollTop;
     area.scrollTop += Math.min(beyond, area.clientHeight - line);
     return area.scrollTop !== from;`,
  );
}

/**
 * Drags the palette entry labelled `label` onto key `index` with the pointer, as a user does: press
 * on the entry, move in steps across the page, release over the key (or over `dropOn`, an element).
 */
export async function dragToKey(driver, label, index, dropOn) {
  const entry = await driver.findElement(
    By.xpath(`//*[contains(@class,'modify-keys')]//*[contains(@class,'key-option')][${xpathText(label)}]`),
  );
  const target = dropOn ?? (await driver.findElement(By.css(`.keyboard-keys [data-key="${index}"]`)));
  await driver.executeScript(`arguments[0].scrollIntoView({ block: 'nearest' });`, entry);
  await driver
    .actions({ async: true })
    .move({ origin: entry })
    .press()
    .move({ origin: entry, x: 10, y: -10, duration: 50 })
    .move({ origin: target, x: -5, y: 0, duration: 150 })
    .move({ origin: target, duration: 50 })
    .release()
    .perform();
}

/** Moves the pointer away to a corner of the page (off every key). */
export async function movePointerAway(driver) {
  await driver.actions({ async: true }).move({ origin: Origin.VIEWPORT, x: 5, y: 5 }).perform();
}

/** The confirmation pop-over at a key: its text (white space collapsed as shown) and its buttons. */
export function popconfirm(driver) {
  return driver.executeScript(`
    const p = document.querySelector('.n-popconfirm');
    return p && {
      text: p.querySelector('.n-popconfirm__body')?.textContent.replace(/\\s+/g, ' '),
      buttons: [...p.querySelectorAll('.n-popconfirm__action button')].map((b) => b.innerText.trim()),
    };`);
}

/** Closes the confirmation pop-over at a key unanswered, as a user does: with a click beside it. */
export async function dismissPopconfirm(driver) {
  await driver.actions({ async: true }).move({ origin: Origin.VIEWPORT, x: 5, y: 5 }).click().perform();
  await waitFor(driver, `return !document.querySelector('.n-popconfirm');`);
}

/** The preset dialog: title, title-bar buttons, the empty text or the items (name, tag, buttons). */
export function presetDialog(driver) {
  return driver.executeScript(`
    const card = document.querySelector('.preset-manager');
    return card && {
      title: card.querySelector('.n-card-header__main')?.innerText.trim(),
      buttons: [...card.querySelectorAll('.n-card-header__extra button')].map((b) => b.innerText.trim()),
      empty: card.querySelector('.preset-empty')?.innerText.trim() ?? null,
      items: [...card.querySelectorAll('.preset-item')].map((item) => ({
        name: item.querySelector('.preset-name')?.innerText.trim() ?? null,
        input: item.querySelector('.preset-name-input input')?.value ?? null,
        tag: item.querySelector('.n-tag')?.innerText.trim() ?? null,
        buttons: [...item.querySelectorAll('button')].map((b) => b.innerText.trim()),
      })),
    };`);
}

/** Opens the preset dialog from its card and waits until it stands still. */
export async function openPresets(driver) {
  await clickUncovered(driver, await driver.findElement(By.css('.load-preset')));
  await waitFor(driver, `const d = document.querySelector('.preset-manager'); return !!d && !/transition/.test(d.className);`);
}

/** Closes the preset dialog as a user does, with Escape. */
export async function closePresets(driver) {
  await driver.actions().sendKeys('\uE00C').perform();
  await waitFor(driver, `return !document.querySelector('.n-modal-mask, .n-modal');`);
}

/** Clicks the button labelled `label` of preset item `position` (0 first). */
export async function clickPresetButton(driver, position, label) {
  const items = await driver.findElements(By.css('.preset-manager .preset-item'));
  const button = await items[position].findElement(By.xpath(`.//button[${xpathText(label)}]`));
  await driver.wait(until.elementIsEnabled(button), WAIT_MS);
  await clickUncovered(driver, button);
}

/** Clicks the title-bar button labelled `label` of the preset dialog, once it is enabled. */
export async function clickPresetDialogButton(driver, label) {
  const button = await driver.wait(
    until.elementLocated(By.xpath(`//*[contains(@class,'preset-manager')]//*[contains(@class,'n-card-header__extra')]//button[${xpathText(label)}]`)),
    WAIT_MS,
  );
  await driver.wait(until.elementIsEnabled(button), WAIT_MS);
  await clickUncovered(driver, button);
}

/** Waits until the preset dialog lists exactly these names. */
export function waitForPresetNames(driver, names, timeoutMs = WAIT_MS) {
  return waitFor(
    driver,
    `const names = [...document.querySelectorAll('.preset-manager .preset-item')].map((i) => i.querySelector('.preset-name')?.innerText.trim() ?? null);
     return JSON.stringify(names) === JSON.stringify(arguments[0]);`,
    timeoutMs,
    names,
  );
}
