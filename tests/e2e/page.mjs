// Reading and working the interface as a user does: texts on screen, buttons by their label.
import { By, Key, until } from 'selenium-webdriver';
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
  await (await driver.wait(until.elementLocated(By.xpath(target)), WAIT_MS)).click();
}

/**
 * Clicks `element` once nothing lies over its middle: notices stack over the top of the page for a
 * few seconds, and a user waits for one that covers a field to go.
 */
export async function clickUncovered(driver, element, timeoutMs = WAIT_MS) {
  await waitFor(
    driver,
    `const element = arguments[0];
     element.scrollIntoView({ block: 'nearest' });
     const box = element.getBoundingClientRect();
     const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
     return !!hit && element.contains(hit);`,
    timeoutMs,
    element,
  );
  await element.click();
}

/** Clicks the field `input` and types `text` over everything it shows, as a user does: Ctrl+A, then the text. */
export async function typeOver(driver, input, text) {
  await clickUncovered(driver, input);
  await driver.actions().keyDown(Key.CONTROL).sendKeys('a').keyUp(Key.CONTROL).sendKeys(String(text)).perform();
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

/**
 * Answers the open dialog with the button labelled `label` once it has finished appearing (a click on
 * a button that is still moving in can land on the mask beside it and be lost), and waits until it
 * has gone.
 */
export async function answerDialog(driver, label) {
  await waitFor(driver, `return document.querySelector('.n-dialog') && !document.querySelector('[class*="-transition-enter"]');`);
  const button = await driver.wait(
    until.elementLocated(By.xpath(`//div[contains(@class,'n-dialog__action')]//button[normalize-space()='${label}']`)),
    WAIT_MS,
  );
  await button.click();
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
  await (await driver.findElement(By.css('.header-buttons .language'))).click();
  const option = await driver.wait(
    until.elementLocated(By.xpath(`//div[contains(@class,'n-base-select-option')][normalize-space()='${name}']`)),
    WAIT_MS,
  );
  await option.click();
}

/** The toasts on screen. */
export function toasts(driver) {
  return driver.executeScript(`return [...document.querySelectorAll('.n-message')].map((m) => m.innerText.trim());`);
}
