// Reads the listings of an eBay result page for Vendrake. It runs in a script world of
// its own, so the page's scripts neither see it nor change what it calls; it only reads
// the page. It returns {form, containers, listings: [{link, title, price, shipping,
// ended}]}: the page's own texts, which the program reads and checks itself.
(function () {
    'use strict';

    // eBay's markup, one row per form of its result pages: the older "s-item" list and
    // the newer cards. A change of eBay's markup is an edit of this table. The sources
    // that describe each form are named in the README ("Reading the listings").
    const FORMS = [
        {
            form: 's-item',
            container: 'li.s-item',
            link: 'a.s-item__link',
            title: '.s-item__title',
            titleSkip: '.LIGHT_HIGHLIGHT, .clipped',
            price: '.s-item__price',
            shipping: '.s-item__shipping, .s-item__logisticsCost',
            ended: '.s-item__caption--signal, .s-item__title--tagblock .POSITIVE, .s-item__ended-date',
        },
        {
            form: 's-card',
            container: 'li.s-card, .su-card-container',
            link: 'a.su-link[href*="/itm/"], a.s-card__link, a[href*="/itm/"]',
            title: '.s-card__title',
            titleSkip: '.LIGHT_HIGHLIGHT, .clipped',
            price: '.s-card__price',
            shipping: '.s-card__attribute-row, .s-card__shipping',
            ended: '.s-card__caption',
        },
    ];
    // A struck-through price is the one before a reduction, not what it sells for.
    const STRUCK = '[class*="strikethrough"]';
    // Where eBay starts to show listings that match fewer of the words searched.
    const FEWER_WORDS = '.srp-river-answer--REWRITE_START';

    // As many as the program reads (vendrake::kMaxListings, kShownText, kMaxLinkLength).
    const MAX_LISTINGS = 500;
    const MAX_TEXT = 300;
    const MAX_LINK = 2000;
    const MAX_LINES = 8;

    // The text of `element` without the parts inside `skip`, at most MAX_TEXT + 1
    // characters: a longer text is known to be cut. Blanks are made one space.
    function textOf(element, skip) {
        let text = '';
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node && text.length <= MAX_TEXT; node = walker.nextNode()) {
            const inSkip = skip && node.parentElement && node.parentElement.closest(skip);
            if (inSkip && element.contains(inSkip) && inSkip !== element)
                continue;
            text += node.data.slice(0, MAX_TEXT + 1 - text.length);
        }
        return {cut: text.length > MAX_TEXT, text: text.replace(/\s+/g, ' ').trim()};
    }

    // A text that must be read whole: a cut one is sent empty, never read in part.
    function wholeText(element) {
        if (!element)
            return '';
        const read = textOf(element, null);
        return read.cut ? '' : read.text;
    }

    function listingOf(container, rules) {
        const link = container.querySelector(rules.link);
        const href = link ? (link.getAttribute('href') || '') : '';
        const title = container.querySelector(rules.title);
        const price = Array.from(container.querySelectorAll(rules.price)).find(p => !p.closest(STRUCK));
        const lines = Array.from(container.querySelectorAll(rules.shipping)).slice(0, MAX_LINES);
        return {
            link: href.length <= MAX_LINK ? href : '',
            title: title ? textOf(title, rules.titleSkip).text : '',
            price: wholeText(price),
            shipping: lines.map(wholeText).join('\n'),
            ended: wholeText(container.querySelector(rules.ended)),
        };
    }

    for (const rules of FORMS) {
        const found = Array.from(document.querySelectorAll(rules.container));
        // A card inside another card of the same form is part of it.
        const containers = found.filter(c => !(c.parentElement && c.parentElement.closest(rules.container)));
        if (containers.length === 0)
            continue;
        const fewer = document.querySelector(FEWER_WORDS);
        const listings = [];
        for (const container of containers) {
            if (listings.length === MAX_LISTINGS)
                break;
            if (fewer && (fewer.compareDocumentPosition(container) & Node.DOCUMENT_POSITION_FOLLOWING))
                break;
            listings.push(listingOf(container, rules));
        }
        return {form: rules.form, containers: containers.length, listings: listings};
    }
    return {form: '', containers: 0, listings: []};
})();
