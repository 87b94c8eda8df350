/*
 * Builds the KWL test message as UTF-8 XML from the Kwl fields and writes it to disk, either as a
 * plain file or as an entry of a ZIP made by the zip test helpers. xml() writes the root tag from
 * its header attributes, then the dictionary section, then the contract section with its plan
 * rows. Each boolean field adds or leaves out one fragment. write and writeZip call xml() again on
 * every call, so changing a field between calls changes what is written.
 */
#include "contracts/tests/kwlfixture.h"
#include "platform/zip/tests/testarchive.h"
#include <QFile>

namespace contractstest {

QByteArray Kwl::xml() const
{
    QStringList header;
    // kod-swd and oddz-juv carry blanks around their values and cannot be set from the struct.
    const std::vector<std::pair<QString, QString>> attributes = {
        {QStringLiteral("typ"), typ},         {QStringLiteral("kod-swd"), QStringLiteral("swd-77 ")},
        {QStringLiteral("wersja"), wersja},   {QStringLiteral("rok"), rok},
        {QStringLiteral("nr-gen"), nrGen},    {QStringLiteral("oddz-juv"), QStringLiteral(" 7 ")},
    };
    // The attributes keep this fixed order. A name listed in dropRootAttributes removes its
    // attribute entirely, so a test can leave out any one header field.
    for (const auto &[name, value] : attributes) {
        if (!dropRootAttributes.contains(name))
            header << QStringLiteral("%1=\"%2\"").arg(name, value);
    }
    // With every attribute dropped and nothing extra, the tag reads "<komunikat  >" with two
    // blanks, which is still well-formed XML.
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 %2 %3>\n")
                    .arg(rootName, header.join(QLatin1Char(' ')), extraRootAttributes);
    if (slowniki) {
        // The three arguments fill umiejWyk, the start of the first limit period and the optional
        // unit flag. In the package, 103 carries a price with a decimal comma and 102 a zero
        // price. The repair item writes its period kind in lower case, and a comment and an
        // unknown dictionary element sit among the known ones.
        s += QStringLiteral(
            "  <slowniki>\n"
            "    <prod-qrtek kod-srodka=\"P.07.01\" nazwa=\"Kula łokciowa\" kod-swiadcz-mz=\"36.18\" kod-srodka-mz=\"P.07\" "
            "typ=\"SO\" rodzaj-zaopatrz=\"S\" umiej-wyk=\"%1\" podstawa_real=\"W\">\n"
            "      <limit-okres obowiaz-od=\"%2\" obowiaz-do=\"2024-12-31\" rodz-okresu=\"RK\" lb-okresow=\"1\" "
            "krotnosc=\"1\" refundacja=\"100\">\n"
            "        <limit-ilosc wart-limit-il=\"1\"/>\n"
            "        <limit-ilosc wart-limit-il=\"2\"/>\n"
            "        <limit-ceny wart-limit-ce=\"120.50\" %3/>\n"
            "      </limit-okres>\n"
            "      <limit-okres obowiaz-od=\"2025-01-01\" rodz-okresu=\"M\" lb-okresow=\"6\" refundacja=\"70\">\n"
            "        <limit-ceny wart-limit-ce=\"99\" jednostkowa=\"N\"/>\n"
            "      </limit-okres>\n"
            "    </prod-qrtek>\n"
            "    <!-- naprawy -->\n"
            "    <prod-qrtek kod-srodka=\"N.01.01\" typ=\"AS\" rodzaj-zaopatrz=\"N\" podstawa_real=\"K\">\n"
            "      <limit-okres rodz-okresu=\"rk\" refundacja=\"0\"><limit-ceny wart-limit-ce=\"10\" jednostkowa=\"N\"/>"
            "</limit-okres>\n"
            "    </prod-qrtek>\n"
            "    <produkt-handlowy id-prod-handl=\"101\" kod-prod-handl=\"PH-101\" kod-srodka=\"P.07.01\" "
            "nazwa-handl=\"Kula łokciowa Vitea\" nazwa-prod=\"Vitea\" model=\"K-1\" indyw-zamow=\"N\"/>\n"
            "    <komorka kod-kom=\"K1\" nazwa=\"Łódź Centrum\" kod-res-7=\"001\" kod-res-8=\"02\" kod-poczt=\"90001\" "
            "kod-teryt=\"1061011\" miejscowosc=\"ŁÓDŹ\" ulica=\"PIOTRKOWSKA 1\"/>\n"
            "    <pakiet-zaopatrz id-pakietu-zaopatrz=\"9\" kod-prod=\"KP-9\" nazwa=\"Pakiet kul\">\n"
            "      <poz-pak-zaopatrz id-prod-handl=\"101\" cena-brutto=\"12.5\"/>\n"
            "      <poz-pak-zaopatrz id-prod-handl=\"102\" cena-brutto=\"0\"/>\n"
            "      <poz-pak-zaopatrz id-prod-handl=\"103\" cena-brutto=\"7,25\"/>\n"
            "    </pakiet-zaopatrz>\n"
            "    <inny-slownik kod=\"X\"/>\n")
                 .arg(umiejWyk, dataOd, jednostkowa ? QStringLiteral("jednostkowa=\"T\"") : QString());
        // The plan's first month already names K2, so without secondCell that plan row points at a
        // cell the dictionary lacks.
        if (secondCell)
            s += QStringLiteral("    <komorka kod-kom=\"K2\" nazwa=\"Sopot\" miejscowosc=\"SOPOT\"/>\n");
        // Repeats code K1 after the first komorka, for the tests of duplicate cells.
        if (duplicateCell)
            s += QStringLiteral("    <komorka kod-kom=\"K1\" nazwa=\"Jeszcze raz\"/>\n");
        // Goes after the cells and just before slowniki closes.
        s += extraDictionary;
        s += QStringLiteral("  </slowniki>\n");
    }
    // A dane-umowy of kind 03 comes ahead of the real one, with its own plan for cell K9. A reader
    // that takes the first dane-umowy would pick up that plan instead of the contract's.
    if (otherKindFirst)
        s += QStringLiteral("  <dane-umowy rodzaj-swiadcz=\"03\" kod-umowy=\"INNA\">\n"
                            "    <poz-planu><plan-mies miesiac=\"5\"><zaopatrz-plan-mies-kom-akt id-pakietu-zaopatrz=\"9\" "
                            "kod-kom=\"K9\"/></plan-mies></poz-planu>\n"
                            "  </dane-umowy>\n");
    // kodUmowy is wrapped in blanks, and rodzajSwiadcz defaults to " 12 ", so the reader has to
    // trim both.
    s += QStringLiteral("  <dane-umowy rodzaj-swiadcz=\"%1\" kod-umowy=\" %2 \" data-podpisania=\"2023-12-20\" "
                        "data-od=\"2024-01-01\" data-do=\"2024-12-31\">\n")
             .arg(rodzajSwiadcz, kodUmowy);
    // The annex start date carries a time part, unlike the other dates in the message.
    if (aneks)
        s += QStringLiteral("    <aneks kod-aneksu=\"AN-1\" data-od=\"2024-03-01T00:00:00\"/>\n");
    // There are two poz-planu blocks. Month 1 lists K1 and K2 under package 9, and month 3 is
    // empty. Month 2 gives K1 both package 9 and package 10, and the dictionary defines no package
    // 10.
    s += QStringLiteral(
        "    <poz-planu>\n"
        "      <plan-mies miesiac=\"1\">\n"
        "        <zaopatrz-plan-mies-kom-akt id-pakietu-zaopatrz=\"9\" kod-kom=\"K1\"/>\n"
        "        <zaopatrz-plan-mies-kom-akt id-pakietu-zaopatrz=\"9\" kod-kom=\"K2\"/>\n"
        "      </plan-mies>\n"
        "      <plan-mies miesiac=\"3\"/>\n"
        "    </poz-planu>\n"
        "    <poz-planu>\n"
        "      <plan-mies miesiac=\"2\">\n"
        "        <zaopatrz-plan-mies-kom-akt id-pakietu-zaopatrz=\"9\" kod-kom=\"K1\"/>\n"
        "        <zaopatrz-plan-mies-kom-akt id-pakietu-zaopatrz=\"10\" kod-kom=\"K1\"/>\n"
        "      </plan-mies>\n"
        "    </poz-planu>\n"
        "  </dane-umowy>\n");
    s += QStringLiteral("</%1>\n").arg(rootName);
    return s.toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written. Truncate drops whatever the file
    // held before.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool Kwl::write(const QString &path) const
{
    return writeFile(path, xml());
}

bool Kwl::writeZip(const QString &path, const QString &zipName) const
{
    // The archive holds one entry, named zipName in UTF-8.
    return contractstest::writeZip(path, {{zipName.toUtf8(), xml()}});
}

bool writeZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries)
{
    // Copies the pairs into ziptest entries in the given order, with names passed as they are.
    std::vector<ziptest::ZipEntry> zipEntries;
    for (const auto &[name, data] : entries)
        zipEntries.push_back({name, data});
    return ziptest::writeZip(path, zipEntries);
}

}  // namespace contractstest
