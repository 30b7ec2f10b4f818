#pragma once

// Generated hostile inputs for the tests of a door (AI services, the MCP door, bundles and
// workflow files). Each door's test builds its cases from a small grammar of its own with
// a CaseRng and checks the same invariants for every case it generates.
//
// The suite's run is short and repeatable: a fixed seed and the door's own small count.
// A long run takes its seed and count from the environment (scripts/attacks.sh):
//   VORPIX_ATTACK_SEED   the seed (decimal); a failure names it, with the case's number
//   VORPIX_ATTACK_CASES  how many cases each generated test makes
// Tests with generated cases carry the ctest label "attacks".

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

#include <initializer_list>

namespace vorpix::test {

// The seed of this run: VORPIX_ATTACK_SEED, else a fixed one.
inline quint64 attackSeed()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("VORPIX_ATTACK_SEED").toULongLong(&ok);
    return ok ? seed : 20261217u;
}

// How many cases a generated test makes: VORPIX_ATTACK_CASES, else the door's own count
// for the suite's run.
inline int attackCases(int suiteCount)
{
    bool ok = false;
    const int cases = qEnvironmentVariableIntValue("VORPIX_ATTACK_CASES", &ok);
    return ok && cases > 0 ? cases : suiteCount;
}

// One generated case's choices. Case `n` of a run is the same whatever ran before it, so a
// failing case is made again alone from its seed and number.
class CaseRng {
public:
    CaseRng(quint64 seed, int caseNumber)
        : m_rng(static_cast<quint32>(seed ^ (seed >> 32)) ^ (0x9E3779B9u * static_cast<quint32>(caseNumber + 1)))
        , m_case(caseNumber)
    {
    }

    int caseNumber() const { return m_case; }

    // A whole number in [low, high].
    qint64 between(qint64 low, qint64 high)
    {
        return low + static_cast<qint64>(m_rng.bounded(static_cast<quint64>(high - low) + 1));
    }

    bool chance(int percent) { return m_rng.bounded(100) < percent; }

    template <typename T>
    const T &pick(const QList<T> &items)
    {
        return items.at(static_cast<int>(m_rng.bounded(static_cast<quint32>(items.size()))));
    }
    template <typename T>
    T pick(std::initializer_list<T> items)
    {
        return *(items.begin() + m_rng.bounded(static_cast<quint32>(items.size())));
    }

    // A size spread evenly over the powers of two from 0 up to `max`: empty, a few bytes,
    // and every order of magnitude up to the largest, each as likely.
    qint64 size(qint64 max)
    {
        if (max <= 0 || chance(10))
            return 0;
        int bits = 0;
        while ((qint64(1) << (bits + 1)) <= max && bits < 62)
            ++bits;
        const int order = static_cast<int>(between(0, bits));
        const qint64 low = qint64(1) << order;
        const qint64 high = qMin(max, (low << 1) - 1);
        return between(low, high);
    }

    // `length` bytes from the given alphabet (printable ASCII when empty).
    QByteArray bytes(qint64 length, const QByteArray &alphabet = {})
    {
        QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i) {
            out[i] = alphabet.isEmpty() ? static_cast<char>(0x20 + m_rng.bounded(0x5f))
                                        : alphabet.at(static_cast<qsizetype>(m_rng.bounded(alphabet.size())));
        }
        return out;
    }

    QRandomGenerator &engine() { return m_rng; }

    // "seed S case N", for a failure message.
    QString label() const { return QStringLiteral("seed %1 case %2").arg(attackSeed()).arg(m_case); }

private:
    QRandomGenerator m_rng;
    int m_case = 0;
};

} // namespace vorpix::test
