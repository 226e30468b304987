import SwiftUI

@main
struct MarigoldApp: App {
    var body: some Scene {
        WindowGroup {
            ContentView()
        }
    }
}
