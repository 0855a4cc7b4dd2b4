/*
 * Runs one kind's rule table over the lines of a page and sorts the outcome into a record, a quiet
 * failure or an error. Both entry points go through scan, which fills the caller's WorkingValues
 * in place, so what was found before an exception is still there afterwards. content_breakdown
 * passes those values on to finishRecord, while scanValues returns them as they stand.
 */
#include "recognition/content_breakdown.h"

#include "recognition/final_stage.h"

namespace landuo::recognition {
namespace {

Breakdown error(const QString& description)
{
    Breakdown b;
    b.result = Breakdown::Result::Error;
    b.error = description;
    return b;
}

// Fills the working values from the page by the kind's rules.
void scan(const QString& kind, const QStringList& lines, const RecognitionEnv& env, WorkingValues& w)
{
    if (kind == kind::kOrdinaryVat) {
        applyRuleTable(ordinaryVatRules(), lines, w);
    } else if (kind == kind::kDigitalOrdinary || kind == kind::kDigitalSpecial) {
        // Here a rule that cannot cut only ends the scan; what was found goes on.
        startFullyDigital(w);
        try {
            applyRuleTable(fullyDigitalRules(), lines, w);
        } catch (const RuleError&) {
        }
    } else if (kind == kind::kSpecialVat) {
        applyRuleTable(specialVatRules(), lines, w);
    } else if (kind == kind::kPatent) {
        startPatentReceipt(w);
        applyRuleTable(patentReceiptRules(), lines, w);
    } else if (kind == kind::kAir) {
        applyRuleTable(airItineraryRules(), lines, w);
    } else if (kind == kind::kRailway) {
        breakdownRailwayTicket(lines, w, env.ownCompany);
    } else {
        // A kind without a branch above ends as Failed in content_breakdown and as untouched
        // values in scanValues.
        throw ExtractionFailed {};
    }
}

}  // namespace

WorkingValues scanValues(const QString& kind, const QStringList& lines, const RecognitionEnv& env)
{
    WorkingValues w;
    try {
        scan(kind, lines, env, w);
    } catch (const RuleError&) {
    } catch (const ExtractionFailed&) {
    }
    w.notices.clear();
    return w;
}

Breakdown content_breakdown(const QString& kind, const QStringList& lines, const QString& /*fileName*/,
                            const RecognitionEnv& env)
{
    WorkingValues w;
    Breakdown b;
    try {
        scan(kind, lines, env, w);
        // finishRecord takes its own copy of w, so the notices are still here for the reporter
        // below.
        if (auto record = finishRecord(kind, w)) {
            b.result = Breakdown::Result::Record;
            b.record = std::move(*record);
        }
    } catch (const RuleError& e) {
        b = error(e.description);
    } catch (const ExtractionFailed&) {
        b = Breakdown();
    }
    // Reached after a caught exception too: notices raised before a rule gave up are still
    // delivered.
    if (env.reporter)
        for (const Message& m : w.notices)
            env.reporter->message(m);
    return b;
}

}  // namespace landuo::recognition
