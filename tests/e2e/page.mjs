// Reading and working the interface as a user does: texts on screen, buttons by their label.
import { By, Key, Origin, until } from 'selenium-webdriver';
import { WAIT_MS, waitFor } from './harness.mjs';

/** The header's status text. */
export function statusText(driver) {
  return driver.executeScript(`return document.querySelector('.msgbox')?.innerText.trim() ?? null;`);
}

/** Waits until the header's status text is `text`, and answers it. */
export async function waitForStatus(driver, text, timeoutMs = WAIT_MS) {
  try {
    return await waitFor(driver, `return document.querySelector('.msgbox')?.innerText.trim() === arguments[0];`, timeoutMs, text);
  } catch (e) {
    e.message += ` (the status reads "${await statusText(driver)}", expected "${text}")`;
    throw e;
  }
}

/** The window's inner size. */
export function windowSize(driver) {
  return driver.executeScript('return { width: innerWidth, height: innerHeight };');
}

/** Waits until the window has the inner size given. */
export function waitForSize(driver, width, height, timeoutMs = WAIT_MS) {
  return waitFor(driver, `return innerWidth === arguments[0] && innerHeight === arguments[1];`, timeoutMs, width, height);
}

/** The text of the content region (below the header). */
export function contentText(driver) {
  return driver.executeScript(`return document.querySelector('#main')?.innerText.trim() ?? '';`);
}

/** The device list's rows: name, tags and button labels ("" for an icon button, by its class). */
export function deviceRows(driver) {
  return driver.executeScript(`
    return [...document.querySelectorAll('.device-list .n-list-item')].map((row) => ({
      name: row.querySelector('.n-thing-header__title')?.innerText.trim(),
      tags: [...row.querySelectorAll('.n-tag')].map((t) => t.innerText.trim()),
      buttons: [...row.querySelectorAll('button')].map((b) => b.innerText.trim() || b.className.match(/(connect|developer)-button/)?.[0]),
    }));`);
}

/** Waits until the device list shows exactly these names, in this order. */
export function waitForDeviceNames(driver, names, timeoutMs = WAIT_MS) {
  return waitFor(
    driver,
    `const names = [...document.querySelectorAll('.device-list .n-thing-header__title')].map((e) => e.innerText.trim());
     return JSON.stringify(names) === JSON.stringify(arguments[0]);`,
    timeoutMs,
    names,
  );
}

/** Clicks a button of the row of the device named `name`: by its label, or "connect"/"developer" for the icons. */
export async function clickRowButton(driver, name, button) {
  const row = `//*[contains(@class,'device-list')]//*[contains(concat(' ',@class,' '),' n-list-item ')][.//*[contains(@class,'n-thing-header__title')][normalize-space()='${name}']]`;
  const target =
    button === 'connect' || button === 'developer'
      ? `${row}//button[contains(@class,'${button}-button')]`
      : `${row}//button[normalize-space()='${button}']`;
  await clickUncovered(driver, await driver.wait(until.elementLocated(By.xpath(target)), WAIT_MS));
}

// The tag and classes of an element, to name it in a failure.
const NAME_OF = `(e) => (e ? e.tagName + [...e.classList].map((c) => '.' + c).join('') : 'nothing')`;

// Reads `element`'s box now and at each of the next two animation frames, and what lies at the
// middle of the last one: a box that moves (a pop-over still opening, a scroll) would take the click
// somewhere else by the time it arrives. A box also stands still while a pop-over waits in the first
// state of its transition (a dialog at half its size, before it grows), so no transition or animation
// that ends may be under way on the element or around it either.
const STEADY_POINT = `
  const [element, done] = [arguments[0], arguments[arguments.length - 1]];
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const inTransition = () => {
    for (let e = element; e; e = e.parentElement) {
      const entering = [...e.classList].find((c) => /-(enter|leave)-(from|active|to)$/.test(c));
      if (entering) return (${NAME_OF})(e);
    }
    const running = document.getAnimations().find((a) => a.playState === 'running' &&
      a.effect?.getTiming().iterations !== Infinity && a.effect?.target?.contains?.(element));
    return running ? (${NAME_OF})(running.effect.target) : null;
  };
  const box = () => {
    const r = element.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  };
  const boxes = [box()];
  requestAnimationFrame(() => {
    boxes.push(box());
    requestAnimationFrame(() => {
      boxes.push(box());
      const [left, top, width, height] = boxes[2];
      // The middle of what shows of it in the window, as a user sees it.
      const x = Math.floor((Math.max(left, 0) + Math.min(left + width, innerWidth)) / 2);
      const y = Math.floor((Math.max(top, 0) + Math.min(top + height, innerHeight)) / 2);
      const hit = document.elementFromPoint(x, y);
      const moving = inTransition();
      done({
        x, y, boxes, moving,
        shown: width > 0 && height > 0,
        still: !moving && boxes.every((b) => b.join() === boxes[0].join()),
        onIt: !!hit && element.contains(hit),
        hit: (${NAME_OF})(hit),
      });
    });
  });`;

/**
 * Clicks `element` with the pointer at its middle once it stands still (the same box over two
 * animation frames) and that point is the element's, not a notice's over it: a pop-over opens with a
 * transition, and a click aimed at a field still moving lands beside it by the time it arrives.
 */
export async function clickUncovered(driver, element, timeoutMs = WAIT_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const seen = await driver.executeAsyncScript(STEADY_POINT, element);
    if (seen.shown && seen.still && seen.onIt) {
      // At the very point checked: the driver's element click would aim anew.
      await driver.actions({ async: true }).move({ origin: Origin.VIEWPORT, x: seen.x, y: seen.y }).click().perform();
      return;
    }
    if (Date.now() > deadline) {
      const boxes = seen.boxes.map((b) => `[${b.join(', ')}]`);
      throw new Error(
        seen.moving
          ? `the element is still in a transition (of ${seen.moving})`
          : !seen.still
          ? `the element does not stand still: its box (left, top, width, height) went ${boxes.join(', ')}`
          : !seen.shown
            ? `the element is not shown: its box (left, top, width, height) is ${boxes[2]}`
            : `the element's middle (${seen.x}, ${seen.y}) lies under ${seen.hit}`,
      );
    }
  }
}

// Whether the focus is in `field` and what the field shows.
const TYPED_STATE = `((field, text) => {
  const focused = field.contains(document.activeElement);
  return { focused, focus: (${NAME_OF})(document.activeElement), value: field.value, ok: focused && field.value === text };
})(arguments[0], arguments[1])`;

/**
 * Waits until the focus is in `field` and the field shows `text`; fails saying which is wrong (keys
 * typed while the focus is elsewhere are lost without a sound).
 */
export async function checkTyped(driver, field, text, timeoutMs = WAIT_MS) {
  const ok = await waitFor(driver, `return ${TYPED_STATE}.ok;`, timeoutMs, field, text).catch(() => false);
  if (ok) return;
  const seen = await driver.executeScript(`return ${TYPED_STATE};`, field, text);
  throw new Error(
    seen.focused
      ? `the field shows ${JSON.stringify(seen.value)}, not the typed ${JSON.stringify(text)}`
      : `focus is on ${seen.focus}, not on the field`,
  );
}

// Line breaks are typed as the Enter key: a "\n" among the keys sent is dropped.
export const keysFor = (text) => String(text).replaceAll('\n', Key.ENTER);

/**
 * Clicks the field `input` and types `text` over everything it shows, as a user does: Ctrl+A,
 * Backspace, then the text; checks that the field has the focus and shows the text, then presses
 * Enter when `enter` is set.
 */
export async function typeOver(driver, input, text, { enter = false, timeoutMs = WAIT_MS } = {}) {
  await clickUncovered(driver, input, timeoutMs);
  await driver.actions().keyDown(Key.CONTROL).sendKeys('a').keyUp(Key.CONTROL).sendKeys(Key.BACK_SPACE, keysFor(text)).perform();
  await checkTyped(driver, input, String(text), timeoutMs);
  if (enter) await driver.actions().sendKeys(Key.ENTER).perform();
}

/** Clicks the button labelled `label` once no dialog or notice covers it (header and page buttons). */
export async function clickButton(driver, label, timeoutMs = WAIT_MS) {
  await waitForNoModal(driver, timeoutMs);
  const button = await driver.wait(until.elementLocated(By.xpath(`//button[normalize-space()='${label}']`)), timeoutMs);
  await driver.wait(until.elementIsVisible(button), timeoutMs);
  await driver.wait(until.elementIsEnabled(button), timeoutMs);
  await clickUncovered(driver, button, timeoutMs);
}

/** The labels of the header's buttons and the value shown by its language select. */
export function headerControls(driver) {
  return driver.executeScript(`
    const header = document.querySelector('.header-buttons');
    return {
      buttons: [...header.querySelectorAll('button')].map((b) => b.innerText.trim()),
      language: header.querySelector('.language')?.innerText.trim() ?? null,
    };`);
}

/** The open dialog's title, text and buttons, or null. */
export function dialog(driver) {
  return driver.executeScript(`
    const d = document.querySelector('.n-dialog');
    return d && {
      title: d.querySelector('.n-dialog__title')?.innerText.trim(),
      content: d.querySelector('.n-dialog__content')?.innerText.trim(),
      buttons: [...d.querySelectorAll('.n-dialog__action button')].map((b) => b.innerText.trim()),
    };`);
}

/** Answers the open dialog with the button labelled `label`, and waits until it has gone. */
export async function answerDialog(driver, label) {
  const button = await driver.wait(
    until.elementLocated(By.xpath(`//div[contains(@class,'n-dialog__action')]//button[normalize-space()='${label}']`)),
    WAIT_MS,
  );
  await clickUncovered(driver, button);
  await waitFor(driver, `return !document.querySelector('.n-dialog, .n-modal-mask, .n-modal');`);
}

/** Waits until no dialog or modal card is on screen. */
export function waitForNoModal(driver, timeoutMs = WAIT_MS) {
  return waitFor(driver, `return !document.querySelector('.n-dialog, .n-modal-mask, .n-modal');`, timeoutMs);
}

export function waitForDialog(driver, timeoutMs = WAIT_MS) {
  return waitFor(driver, `return !!document.querySelector('.n-dialog');`, timeoutMs).then(() => dialog(driver));
}

/** Picks a language in the header's select by its menu name. */
export async function chooseLanguage(driver, name) {
  await clickUncovered(driver, await driver.findElement(By.css('.header-buttons .language')));
  const option = await driver.wait(
    until.elementLocated(By.xpath(`//div[contains(@class,'n-base-select-option')][normalize-space()='${name}']`)),
    WAIT_MS,
  );
  await clickUncovered(driver, option);
}

/** The toasts on screen. */
export function toasts(driver) {
  return driver.executeScript(`return [...document.querySelectorAll('.n-message')].map((m) => m.innerText.trim());`);
}
