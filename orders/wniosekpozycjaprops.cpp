/*
 * Holds one order position's values behind getters and setters, with a dirty flag that setters
 * raise when they see a new value. The supply period is kept as a year, a month and a month
 * difference. OkresOd, OkresDo and the length are all derived from these three fields. The two
 * date setters recompute those fields and announce the difference through ChangeDlugoscOkresu.
 */
#include "orders/wniosekpozycjaprops.h"
#include "shell/functions.h"
#include <algorithm>

namespace {
QString nz(const QString &held)
{
    return Functions::NzStr(Value(held));
}

const QString kStrony = QStringLiteral("NLPO");
}  // namespace

// Shared by the tracked setters: it assigns and raises the dirty flag only on a real change, so
// setting the same value again leaves a clean record clean.
template <typename T> void wniosekPozycjaProps::track(T &field, const T &v)
{
    if (field == v)
        return;
    field = v;
    m_IsDirty = true;
}

QString wniosekPozycjaProps::KodSrodka() const { return nz(m_KodSrodka); }
void wniosekPozycjaProps::setKodSrodka(const QString &v) { track(m_KodSrodka, v); }
void wniosekPozycjaProps::setIdProdHandl(qint64 v) { track(m_IdProdHandl, v); }
void wniosekPozycjaProps::setIlosc(int v) { track(m_Ilosc, v); }
void wniosekPozycjaProps::setLimitIlosciowy(int v) { track(m_LimitIlosciowy, v); }

void wniosekPozycjaProps::setLimitCenowy(const std::optional<Currency> &v)
{
    // An empty value never counts as equal.
    if (v && m_LimitCenowy && *v == *m_LimitCenowy)
        return;
    m_LimitCenowy = v;
    m_IsDirty = true;
}

void wniosekPozycjaProps::setBrutto(Currency v) { track(m_Brutto, v); }
void wniosekPozycjaProps::setRefundacja(Currency v) { track(m_Refundacja, v); }

void wniosekPozycjaProps::setRefundacjaProcent(const std::optional<Decimal> &v)
{
    if (v && m_RefundacjaProcent && *v == *m_RefundacjaProcent)
        return;
    m_RefundacjaProcent = v;
    m_IsDirty = true;
}

// Uses the unrounded amounts and rounds only the difference. For example, gross 150.004 less
// refund 100 gives 50.004, read as 50.00. A refund above the gross gives 0.
Currency wniosekPozycjaProps::Doplata() const
{
    const Currency d = m_Brutto - m_Refundacja;
    return d < Currency() ? Currency() : d.roundedTo2();
}

void wniosekPozycjaProps::setDoplata(Currency v) { track(m_Doplata, v); }

QString wniosekPozycjaProps::Uprawnienie() const { return nz(m_Uprawnienie); }

bool wniosekPozycjaProps::Refundacja100Procent() const
{
    const QString u = Uprawnienie();
    if (u.isEmpty())
        return false;
    return QStringLiteral("IB;IW;OB").contains(u);
}

QString wniosekPozycjaProps::TypPrzedmiotu() const { return nz(m_TypPrzedmiotu); }
void wniosekPozycjaProps::setTypPrzedmiotu(const QString &v) { track(m_TypPrzedmiotu, v); }

std::optional<QDate> wniosekPozycjaProps::OkresOd() const
{
    if (!m_OkresRok || m_OkresMiesiac == 0)
        return std::nullopt;
    const QDate d(*m_OkresRok, m_OkresMiesiac, 1);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QDate> wniosekPozycjaProps::OkresDo() const
{
    // Without a first month there is nothing to count from (the position dialog may set
    // a length before the first month): no end month either.
    const auto od = OkresOd();
    if (!od)
        return std::nullopt;
    // Example: first month November with a difference of 3 gives the first of February of the next
    // year. No stored difference counts as 0, which gives the first month itself.
    return od->addMonths(m_OkresRoznica.value_or(0));
}

void wniosekPozycjaProps::periodChanged()
{
    // The signal carries the difference, not the length, clamped to 0..255 so a negative or large
    // value fits a quint8. The record is marked dirty even when nothing changed.
    const int diff = m_OkresRoznica.value_or(0);
    emit ChangeDlugoscOkresu(quint8(std::clamp(diff, 0, 255)));
    m_IsDirty = true;
}

void wniosekPozycjaProps::setOkresOd(const std::optional<QDate> &v)
{
    if (!v || !v->isValid()) {
        m_OkresRok.reset();
        m_OkresMiesiac = 0;
        m_OkresRoznica.reset();
    } else {
        m_OkresRok = v->year();
        m_OkresMiesiac = quint8(v->month());
        if (!m_OkresRoznica)
            m_OkresRoznica = 0;
    }
    periodChanged();
}

void wniosekPozycjaProps::setOkresDo(const std::optional<QDate> &v)
{
    const auto od = OkresOd();
    // The difference counts months between the two months and ignores the day. A start in March
    // with any day of June in the same year stores 3. Without a start the end is dropped.
    if (od && OkresDo() && v && v->isValid())
        m_OkresRoznica = (v->year() - od->year()) * 12 + (v->month() - od->month());
    else
        m_OkresRoznica.reset();
    periodChanged();
}

std::optional<int> wniosekPozycjaProps::OkresVivediziradeDlugosc() const
{
    if (!m_OkresRoznica)
        return std::nullopt;
    return *m_OkresRoznica + 1;
}

void wniosekPozycjaProps::setOkresVivediziradeDlugosc(const std::optional<int> &v)
{
    if (!v)
        m_OkresRoznica.reset();
    else
        m_OkresRoznica = *v - 1;
}

QString wniosekPozycjaProps::KodSwiadczenia() const
{
    const QString k = nz(m_KodSwiadczenia);
    return k.isEmpty() ? QStringLiteral("Empty") : k;
}

void wniosekPozycjaProps::setKodSwiadczenia(const QString &v) { track(m_KodSwiadczenia, v); }

int wniosekPozycjaProps::Umiejscowienie() const
{
    if (m_Umiejscowienie.size() != 1)
        return 0;
    // Single-letter codes map to their position in "NLPO"; empty, longer or unknown text reads as
    // 0.
    const int i = kStrony.indexOf(m_Umiejscowienie);
    return i < 0 ? 0 : i;
}

void wniosekPozycjaProps::setUmiejscowienie(int v)
{
    // Numbers outside 0 to 3 store an empty text, which reads back as 0.
    const QString letter = (v >= 0 && v <= 3) ? QString(kStrony.at(v)) : QString();
    track(m_Umiejscowienie, letter);
}
