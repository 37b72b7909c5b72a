// The contact form's address check in a browser answers the table of cases that the desktop's text
// service answers (tests/platform/address_cases.txt): one address, one answer on every platform.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { useServerAndBrowser, open, at, text } from './lib/app.mjs';

useServerAndBrowser();

const cases = readFileSync(resolve(import.meta.dirname, '../platform/address_cases.txt'), 'utf8')
    .split('\n').filter((line) => line && !line.startsWith('#'))
    .map((line) => ({
        valid: line.startsWith('pass '),
        address: line.slice(5).replace(/\\u\{([0-9A-Fa-f]+)\}/g, (_, hex) => String.fromCodePoint(parseInt(hex, 16))),
    }));

test('every address of the shared table gets the same answer as on the desktop', async () => {
    assert.ok(cases.length >= 20);
    const { context, page, errors } = await open();
    // The server is not asked: what is checked is whether the app sends at all.
    const sent = [];
    await page.route('**/contact_email.php', async (route) => {
        sent.push(new URLSearchParams(route.request().postData()).get('idfrom'));
        await route.fulfill({ status: 200, contentType: 'text/plain; charset=utf-8', body: 'emailok' });
    });
    await at(page, 'Main/OpenInfo').click();
    const refusal = text('CP_Contact_Email_Error');
    const popup = at(page, 'Popup/MessagePopup');
    const answers = [];
    for (const c of cases) {
        await at(page, 'Info/OpenContact').click();
        await at(page, 'Contact/InputEmailLimit').fill(c.address);
        await at(page, 'Contact/InputSubjectLimit').fill('Hi');
        await at(page, 'Contact/InputMessageLimit').fill('Text');
        const before = sent.length;
        await at(page, 'Contact/SendMessage').click();
        let valid;
        for (let i = 0; i < 1000 && valid === undefined; ++i) {
            if (sent.length > before) valid = true;
            else if (await popup.isVisible() && await popup.textContent() === refusal) valid = false;
            else await page.waitForTimeout(10);
        }
        assert.notEqual(valid, undefined, `no answer for ${c.address}`);
        if (valid) {
            assert.equal(sent.at(-1), c.address);  // sent as typed
            await page.waitForSelector('[data-path="Contact"][hidden]', { state: 'attached' });
        } else {
            await at(page, 'Popup/ButtonOk').click();
            await at(page, 'Contact/CloseWindow').click();
        }
        answers.push({ address: c.address, valid });
    }
    assert.deepEqual(answers, cases.map(({ address, valid }) => ({ address, valid })));
    assert.deepEqual(errors, []);
    await context.close();
});
