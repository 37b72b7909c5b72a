// axe's accessibility rules on what a page shows now, frames included: one line per broken rule, with
// the elements that break it.
import AxeBuilder from '@axe-core/playwright';

export async function axeViolations(page) {
    const { violations } = await new AxeBuilder({ page }).analyze();
    return violations.map((v) => `axe ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}
