// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/tabellen.h"

#include "filter/eingebaut.h"
#include "filter/kosmetik_aufbau.h"
#include "filter/lesen.h"
#include "filter/text_hash.h"

#include <QFile>
#include <QFileInfo>

#include "filter/listen.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include <cstdio>

namespace {

const QLatin1StringView VERSTECKEN("{display:none!important}");

QSet<QString> eingebaute_domains()
{
    QSet<QString> d;
    d.reserve(qsizetype(EINGEBAUTE_BLOCKLISTE.size()));
    for (std::string_view name : EINGEBAUTE_BLOCKLISTE)
        d.insert(QLatin1StringView(name.data(), qsizetype(name.size())).toString());
    return d;
}

// Appends `text` as UTF-8: selectors and domains are nearly always ASCII,
// written byte for byte without a converted copy of their own.
void utf8_anhaengen(QByteArray &ziel, QStringView text)
{
    const qsizetype alt = ziel.size();
    ziel.resize(alt + text.size());
    char *p = ziel.data() + alt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            ziel.resize(alt);
            ziel += text.toUtf8();
            return;
        }
        p[i] = char(c);
    }
}

} // namespace

void KosmetikIndex::bauen(const std::vector<const KosmetikTabelle *> &teile, const QSet<QString> &weg,
                          const QHash<QString, QString> &zusatz)
{
    // Each domain's selectors from all parts, in reading order.
    QHash<QString, QList<const QStringList *>> je_domain;
    qsizetype bytes = 0;
    for (const KosmetikTabelle *teil : teile)
        for (auto it = teil->cbegin(); it != teil->cend(); ++it) {
            je_domain[it.key()].append(&it.value());
            for (const QString &sel : it.value())
                bytes += sel.size() + VERSTECKEN.size();
        }
    for (auto it = zusatz.cbegin(); it != zusatz.cend(); ++it) {
        if (!je_domain.contains(it.key()))
            je_domain.insert(it.key(), {});
        bytes += it.value().size();
    }
    qsizetype key_laenge = 0;
    for (auto it = je_domain.cbegin(); it != je_domain.cend(); ++it)
        key_laenge += it.key().size();
    _css.clear();
    _css.reserve(bytes + bytes / 8);
    _keys.clear();
    _keys.reserve(key_laenge);
    _bereiche.clear();
    _bereiche.reserve(std::size_t(je_domain.size()));
    _selektoren = 0;
    for (auto it = je_domain.cbegin(); it != je_domain.cend(); ++it) {
        const qsizetype anfang = _css.size();
        for (const QStringList *liste : it.value())
            for (const QString &sel : *liste) {
                if (!weg.isEmpty() && weg.contains(sel))
                    continue;
                utf8_anhaengen(_css, sel);
                _css += QByteArrayView(VERSTECKEN.data(), VERSTECKEN.size());
                ++_selektoren;
            }
        const qsizetype css_ende = _css.size();
        if (const auto z = zusatz.constFind(it.key()); z != zusatz.cend())
            utf8_anhaengen(_css, *z);
        if (_css.size() == anfang)
            continue;
        _bereiche.push_back({text_hash(it.key()), quint32(_keys.size()), quint32(it.key().size()), quint32(anfang),
                             quint32(css_ende - anfang), quint32(_css.size() - css_ende)});
        _keys += it.key();
    }
    _css.squeeze();
    std::sort(_bereiche.begin(), _bereiche.end(), [](const Bereich &a, const Bereich &b) { return a.hash < b.hash; });
}

QString KosmetikIndex::tabelle() const
{
    QString t;
    t.reserve(_keys.size() + _css.size() + 3 * qsizetype(_bereiche.size()));
    for (const Bereich &b : _bereiche) {
        const QStringView key = QStringView(_keys).sliced(b.key_anfang, b.key_laenge);
        // No host name holds these; in the table they would end the key.
        if (key.contains(QLatin1Char('\t')) || key.contains(QLatin1Char('\n')))
            continue;
        t += QLatin1Char('\n');
        t += key;
        t += QLatin1Char('\t');
        t += QString::fromUtf8(QByteArrayView(_css.constData() + b.css_anfang, b.css_laenge));
        if (b.zusatz_laenge) {
            t += QLatin1Char('\t');
            t += QString::fromUtf8(QByteArrayView(_css.constData() + b.css_anfang + b.css_laenge, b.zusatz_laenge));
        }
    }
    return t;
}

namespace {

template <typename F>
auto bereich_suchen(const std::vector<F> &bereiche, const QString &keys, const QString &domain)
{
    const quint64 h = text_hash(domain);
    auto it = std::lower_bound(bereiche.begin(), bereiche.end(), h,
                               [](const F &b, quint64 wert) { return b.hash < wert; });
    for (; it != bereiche.end() && it->hash == h; ++it)
        if (QStringView(keys).sliced(it->key_anfang, it->key_laenge) == domain)
            return it;
    return bereiche.end();
}

} // namespace

QByteArrayView KosmetikIndex::css(const QString &domain) const
{
    const auto it = bereich_suchen(_bereiche, _keys, domain);
    if (it == _bereiche.end())
        return {};
    return QByteArrayView(_css.constData() + it->css_anfang, it->css_laenge);
}

QByteArrayView KosmetikIndex::zusatz(const QString &domain) const
{
    const auto it = bereich_suchen(_bereiche, _keys, domain);
    if (it == _bereiche.end())
        return {};
    return QByteArrayView(_css.constData() + it->css_anfang + it->css_laenge, it->zusatz_laenge);
}

std::shared_ptr<const Tabellen> anfangs_tabellen()
{
    auto t = std::make_shared<Tabellen>();
    t->domains = eingebaute_domains();
    t->domain_index = DomainIndex(t->domains);
    t->info = QStringLiteral("Noch nicht geladen");
    return t;
}

namespace {

// What one part of the lines yields, in the shape the classifier fills.
struct Teil
{
    QSet<QString> domains;
    QSet<QString> eigene_domains;
    RegelTabelle regeln;
    RegelTabelle ausnahmen;
    QStringList generisch;
    KosmetikTabelle kosmetik;
    KosmetikZusatz zusatz;
};

// A stretch of one file's bytes that begins at a line start.
struct Stueck
{
    QByteArrayView bytes;
    bool dateianfang;
    bool eigen; // from one of the user's own files
};

void teil_lesen(const std::vector<Stueck> &stuecke, Teil &t, const QSet<QString> &aufgehoben)
{
    // Real lists file one rule domain per 35 to 40 bytes: room made at once
    // spares the index its growing steps (and is given back for lists of
    // another kind, such as hosts files).
    qsizetype bytes = 0;
    for (const Stueck &s : stuecke)
        bytes += s.bytes.size();
    t.regeln.reserve(bytes / 40);
    for (const Stueck &s : stuecke)
        byte_zeilen_durchgehen(
            s.bytes,
            [&](QStringView zeile) {
                _verarbeite(zeile, s.eigen ? t.eigene_domains : t.domains, t.regeln, t.ausnahmen, t.generisch,
                            t.kosmetik, &aufgehoben, &t.zusatz);
            },
            s.dateianfang);
    t.regeln.squeeze();
}

// Cuts the files, in order, into `anzahl` runs of about equal size; every cut
// follows a line feed, so no line (and no UTF-8 sequence) is split.
std::vector<std::vector<Stueck>> aufteilen(const std::vector<Dateiinhalt> &inhalte, const std::vector<bool> &eigen,
                                           int anzahl)
{
    qsizetype gesamt = 0;
    for (const Dateiinhalt &d : inhalte)
        gesamt += d.bytes().size();
    const qsizetype ziel = gesamt / anzahl + 1;
    std::vector<std::vector<Stueck>> teile(1);
    qsizetype im_teil = 0;
    for (std::size_t di = 0; di < inhalte.size(); ++di) {
        const QByteArrayView b = inhalte[di].bytes();
        qsizetype anfang = 0;
        while (anfang < b.size()) {
            qsizetype ende = b.size();
            if (int(teile.size()) < anzahl && im_teil + (b.size() - anfang) > ziel) {
                const qsizetype lf = b.indexOf('\n', anfang + qMax<qsizetype>(0, ziel - im_teil));
                if (lf >= 0)
                    ende = lf + 1;
            }
            teile.back().push_back({b.sliced(anfang, ende - anfang), anfang == 0, bool(eigen[di])});
            im_teil += ende - anfang;
            anfang = ende;
            if (anfang < b.size()) {
                teile.emplace_back();
                im_teil = 0;
            }
        }
    }
    return teile;
}

} // namespace

namespace {

// The rule texts that "$badfilter" lines cancel, found before the lines are
// classified (a badfilter line may stand after the rule it cancels, or in
// another list).
QSet<QString> aufgehobene_regeln(const std::vector<Dateiinhalt> &inhalte)
{
    QSet<QString> aus;
    static const QByteArrayView WORT("badfilter");
    for (const Dateiinhalt &d : inhalte) {
        const QByteArrayView b = d.bytes();
        for (qsizetype i = b.indexOf(WORT); i >= 0; i = b.indexOf(WORT, i + WORT.size())) {
            qsizetype anfang = i, ende = i;
            while (anfang > 0 && b[anfang - 1] != '\n' && b[anfang - 1] != '\r')
                --anfang;
            while (ende < b.size() && b[ende] != '\n' && b[ende] != '\r')
                ++ende;
            const QString zeile = utf8_ohne_fehler(b.sliced(anfang, ende - anfang)).trimmed();
            if (zeile.startsWith(QLatin1Char('!')))
                continue;
            const QString ziel = badfilter_ziel(zeile);
            if (!ziel.isEmpty())
                aus.insert(ziel);
        }
    }
    return aus;
}

} // namespace

std::shared_ptr<Tabellen> tabellen_bauen(const QStringList &dateien, qsizetype eigene)
{
    auto t = std::make_shared<Tabellen>();
    t->domains = eingebaute_domains();
    const QString block_ordner = eigene < 0 ? QFileInfo(BLOCK_ORDNER()).absoluteFilePath() + QLatin1Char('/') : QString();

    // Files are read first, in order, with their failure lines; what a failed
    // read delivered before the failure still counts.
    std::vector<Dateiinhalt> inhalte;
    std::vector<bool> eigen;
    for (qsizetype di = 0; di < dateien.size(); ++di) {
        const QString &pfad = dateien[di];
        Dateiinhalt inhalt;
        QString fehler;
        if (!datei_lesen(pfad, inhalt, fehler)) {
            std::printf("Liste nicht lesbar: %s %s\n", QFile::encodeName(pfad).constData(), qUtf8Printable(fehler));
            std::fflush(stdout);
        }
        if (!inhalt.isEmpty()) {
            inhalte.push_back(std::move(inhalt));
            eigen.push_back(eigene < 0 ? QFileInfo(pfad).absoluteFilePath().startsWith(block_ordner) : di < eigene);
        }
    }
    const QSet<QString> aufgehoben = aufgehobene_regeln(inhalte);

    // Large lists are classified in parts on all cores, then joined in file
    // order: every table keeps its reading order, since each part's rules go
    // after those of the parts before it.
    qsizetype gesamt = 0;
    for (const Dateiinhalt &d : inhalte)
        gesamt += d.bytes().size();
    const int kerne = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    const int anzahl = gesamt >= (qsizetype(1) << 18) ? kerne : 1;
    const std::vector<std::vector<Stueck>> stuecke = aufteilen(inhalte, eigen, anzahl);
    std::vector<Teil> teile(stuecke.size());
    std::vector<std::thread> helfer;
    for (std::size_t i = 1; i < stuecke.size(); ++i) {
        try {
            helfer.emplace_back([&, i] { teil_lesen(stuecke[i], teile[i], aufgehoben); });
        } catch (const std::system_error &) {
            teil_lesen(stuecke[i], teile[i], aufgehoben); // no thread to be had: here, then
        }
    }
    if (!stuecke.empty())
        teil_lesen(stuecke[0], teile[0], aufgehoben);
    for (std::thread &h : helfer)
        h.join();

    // The style sheets need only the parts' selectors: they are built on a
    // thread of their own while the rule tables are joined here.
    std::vector<const KosmetikTabelle *> kosmetik_teile;
    for (const Teil &teil : teile)
        kosmetik_teile.push_back(&teil.kosmetik);
    QString generisch_css;
    const auto css_bauen = [&] {
        std::vector<const QStringList *> generisch;
        std::vector<const KosmetikZusatz *> zusatz;
        bool seiten_regeln = false;
        for (const Teil &teil : teile) {
            generisch.push_back(&teil.generisch);
            zusatz.push_back(&teil.zusatz);
            seiten_regeln = seiten_regeln || !teil.kosmetik.isEmpty();
        }
        KosmetikAufbau aufbau = kosmetik_aufbauen(generisch, zusatz, seiten_regeln);
        t->kosmetik.bauen(kosmetik_teile, aufbau.weg, aufbau.zusatz);
        generisch_css = std::move(aufbau.generisch_css);
        t->kosmetik_zahlen.generisch = aufbau.generisch;
        t->kosmetik_zahlen.seiten = t->kosmetik.selektoren();
        t->kosmetik_zahlen.erweitert = aufbau.erweitert;
        t->kosmetik_zahlen.ausnahmen = aufbau.ausnahmen;
        t->kosmetik_zahlen.optionen = aufbau.optionen;
    };
    std::jthread css_helfer; // joins however this function is left
    if (teile.size() > 1) {
        try {
            css_helfer = std::jthread(css_bauen);
        } catch (const std::system_error &) {
            css_bauen(); // no thread to be had: here, then
        }
    } else {
        css_bauen();
    }

    for (Teil &teil : teile) {
        t->domains.unite(teil.domains);
        t->domains.unite(teil.eigene_domains);
        t->eigene_domains.unite(teil.eigene_domains);
        t->regeln.uebernehmen(std::move(teil.regeln));
        t->ausnahmen.uebernehmen(std::move(teil.ausnahmen));
    }
    if (css_helfer.joinable())
        css_helfer.join();
    t->generisch_css = std::move(generisch_css);

    const qsizetype regel_anzahl = t->regeln.regel_anzahl();
    const qsizetype kosmetik_anzahl =
        t->kosmetik_zahlen.generisch + t->kosmetik_zahlen.seiten + t->kosmetik_zahlen.erweitert;
    t->info = QString::number(t->domains.size()) + QStringLiteral(" Domains, ") + QString::number(regel_anzahl) +
              QStringLiteral(" Netzwerkregeln, ") + QString::number(kosmetik_anzahl) +
              QStringLiteral(" Kosmetikregeln");
    t->domain_index = DomainIndex(t->domains);
    t->eigene_index = DomainIndex(t->eigene_domains);
    t->regeln.abschliessen();
    t->ausnahmen.abschliessen();
    t->token_regeln.bauen(t->regeln);
    t->token_ausnahmen.bauen(t->ausnahmen);
    return t;
}
