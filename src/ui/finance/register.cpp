#include "finance/cwgl_wlz.h"
#include "finance/ysk_dz.h"
#include "finance/ysk_main.h"
#include "finance/yskjs_sj.h"
#include "framework/screens.h"

namespace kv::ui {

// The screens of this subsystem, by class name.
void register_finance_screens(ScreenCatalog& catalog) {
    // The five settlement screens: one design, five variants.
    for (const char* name : {"TForm_ysk_main", "TForm_yfk_main", "TForm_ysk_th_main", "TForm_yfk_th_main", "TForm_wx_ysk_main"})
        catalog.add(QString::fromLatin1(name), [name](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
            return createSettlementScreen(QString::fromLatin1(name), ctx, parent);
        });
    catalog.add(QStringLiteral("TForm_cwgl_wlz"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_cwgl_wlz(ctx, parent); });
    catalog.add(QStringLiteral("TForm_ysk_dz"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* d = new TForm_ysk_dz(ctx, parent);
        d->setBillNo(args.text(QStringLiteral("BillNo")));
        return d;
    });
    // The debt-chasing dialogs: the opener hands over the bill row's `id` and the label `wldw`.
    const auto dunning = [](DunningRules::Bill bill) {
        return [bill](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
            return new TForm_yskjs_sj(ctx, bill, args.text(QStringLiteral("id")).toLongLong(), args.text(QStringLiteral("wldw")), parent);
        };
    };
    catalog.add(QStringLiteral("TXs_yskjs_sj_Form"), dunning(DunningRules::Bill::Sales));
    catalog.add(QStringLiteral("TWx_yskjs_sj_Form"), dunning(DunningRules::Bill::Repair));
}

}  // namespace kv::ui
