// The library's two windows as office dialogs: the Mantel-test window
// (modal, over the form's state and handlers) and the matrix plot (a window
// that stays open after the call).
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <functional>

#include "quorbit/host_interface.h"

namespace quorbit::calc_addin {

std::function<void(MantelTestForm&, const MantelCommands&)> MantelWindowInOffice(
    const css::uno::Reference<css::uno::XComponentContext>& context);
std::function<void(const MatrixPlot&)> MatrixPlotInOffice(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace quorbit::calc_addin
